// What the empty text area offers a newcomer: the example game, a new
// scenario from a skeleton, the guide.  It shows while the text is empty
// and goes as soon as there is any text.
#pragma once

#include <QFrame>
#include <QString>

class QPlainTextEdit;

namespace mirvol {

class StartPanel : public QFrame {
    Q_OBJECT

public:
    // Lies over the text area's empty page.
    explicit StartPanel(QPlainTextEdit* text);

    // The skeleton «Новый сценарий из заготовки» puts into the text: one
    // location, described, that the game can start in.
    static QString Skeleton();

    // The example scenario, where it is installed or in the source tree;
    // empty when there is none.
    static QString ExampleFile();

signals:
    void OpenExample();
    void ShowGuide();

private:
    void Follow();  // shown exactly while the text is empty

    QPlainTextEdit* text_;
};

}  // namespace mirvol
