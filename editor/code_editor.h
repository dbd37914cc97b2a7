// The scenario text area: a plain text editor with the line numbers in a
// margin on its left, the current line marked, marks beside the lines that
// have something to say (a tooltip on the mark), and zoom.  Tab leaves the
// text for the next control; Ctrl+Tab types a tab character.
#pragma once

#include <QMap>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>

#include <vector>

class QPushButton;

namespace mirvol {

// A mark in the margin beside a line: its colour says how grave it is
// (errors red, warnings orange), its text is the tooltip.
struct LineMark {
    enum class Kind { Error, Warning };
    QString text;
    Kind kind = Kind::Error;
};

// A push button beside the text: a click leaves the keyboard with the text
// (Tab still reaches the button), and Enter never presses it.
QPushButton* TextSideButton(const QString& text, QWidget* parent);

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CodeEditor(QWidget* parent = nullptr);

    // Marks shown in the margin: 0-based line and its mark.  Replaces the
    // old.  Marks of one line show together (their texts, the graver
    // colour).  A mark stays with its line as lines are added or taken away
    // above it.
    void SetLineMarks(const QList<QPair<int, LineMark>>& marks);
    const QMap<int, LineMark>& LineMarks() const { return marks_; }

    // Puts the cursor at the start of a 1-based line (clamped to the text)
    // and shows it.
    void GoToLine(int line);

    // The 1-based line of the cursor.
    int CurrentLine() const { return textCursor().blockNumber() + 1; }

    // Zoom by font steps; 0 is the size the area started with.
    void Zoom(int steps);
    int ZoomSteps() const { return zoom_; }

    // The width the margin needs.
    int MarginWidth() const;

    // The number of lines the text will have once the rest of it is put
    // in (0 when none is to come): the margin is as wide from the start.
    void SetLinesToCome(int lines);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class LineNumberArea;
    void PaintMargin(QPaintEvent* event);
    void UpdateMarginWidth();
    void UpdateMargin(const QRect& rect, int dy);
    void MarkCurrentLine();
    int LineAtMarginY(int y) const;
    void PlaceMarks();  // marks_ from where the marked lines stand now

    // A mark and a cursor at the start of its line, which the document
    // moves as the text above it changes.
    struct PlacedMark {
        QTextCursor at;
        LineMark mark;
    };

    QWidget* margin_;
    std::vector<PlacedMark> placed_;
    QMap<int, LineMark> marks_;  // by the lines' numbers now
    int zoom_ = 0;
    int linesToCome_ = 0;
    bool markWaits_ = false;  // the current line's mark is set when the area is shown
};

}  // namespace mirvol
