// The find and replace bar under the text area: the text to find, the text
// to put in its place, "whole word" and "match case", and the commands
// "find next" (F3), "find previous" (Shift+F3), "replace" and "replace all".
// A search wraps round the end of the text; replacing all is one undo step.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mirvol {

class FindBar : public QWidget {
    Q_OBJECT

public:
    FindBar(QPlainTextEdit* editor, QWidget* parent = nullptr);

    // Shows the bar with the editor's selection (if on one line) as the text
    // to find; `replace` shows the replace row too.  Focus goes to the field.
    void Open(bool replace);

    // The search settings.
    void SetFindText(const QString& text);
    void SetReplaceText(const QString& text);
    void SetWholeWord(bool on);
    void SetMatchCase(bool on);

    // Selects the next (or previous) match from the cursor, wrapping round;
    // false, with the selection left alone, when there is none.
    bool Find(bool backward = false);
    // Replaces the selection when it is a match, then finds the next one.
    bool Replace();
    // Replaces every match; answers how many.
    int ReplaceAll();

    // The line telling what the last command found.
    QString Message() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool SelectionMatches() const;
    void Close();

    QPlainTextEdit* editor_;
    QLineEdit* find_;
    QLineEdit* replace_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QWidget* replaceRow_;
    QLabel* message_;
};

}  // namespace mirvol
