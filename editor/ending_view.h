// "Игра окончена": a panel of the editor's window that keeps the end of a
// game readable after the game window has hidden.  It shows the last
// MainPane text of the game and offers "Сыграть ещё раз"; it is not modal
// and goes away by itself when the next game starts.
#pragma once

#include <QDockWidget>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace mirvol {

class EndingView : public QDockWidget {
    Q_OBJECT

public:
    // Created hidden; the object names are the ones tests find it by.
    explicit EndingView(QWidget* parent);

    // Shows the panel with these lines, scrolled to the last one, and puts
    // the focus on "Сыграть ещё раз".
    void ShowEnding(const QStringList& lines);

    // The text shown, one line per entry.
    QStringList Lines() const;

signals:
    void PlayAgain();  // "Сыграть ещё раз"

private:
    QPlainTextEdit* text_ = nullptr;         // "EndingText"
    QPushButton* playAgainButton_ = nullptr; // "PlayAgain"
};

}  // namespace mirvol
