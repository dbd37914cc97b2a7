// Colours the scenario text: entry heads and their labels, keywords in every
// spelling, quoted texts, include lines, numbers; an unclosed quote is shown
// as an error and the lines after the end of the scenario are greyed.  The
// reading of a line is scenario/syntax.h's; this class only picks colours.
//
// A large text put in at once (a file opened) is coloured where it begins at
// once and the rest a slice at a time from the event loop, so that the window
// is painted first and stays responsive.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCursor>
#include <QTextCharFormat>

#include <array>

#include "scenario/syntax.h"

namespace mirvol {

class Highlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit Highlighter(QTextDocument* document);

    // The format of a kind of piece (for tests and the legend).
    const QTextCharFormat& Format(SyntaxKind kind) const;

    // Whether part of the text still waits for its colours.
    bool Pending() const { return !rest_.isNull(); }

    // The next insertion, however long, is coloured in slices only, none of
    // its lines at once: text added below what the window shows.
    void SliceNextInsertion() { sliceNext_ = true; }

    // An insertion of this many characters or more is coloured in slices:
    // its first kFirstLines lines at once, then kSliceLines at a time.
    static constexpr int kLargeChange = 20000;
    static constexpr int kFirstLines = 200;
    static constexpr int kSliceLines = 400;

signals:
    // The whole text has its colours (after a large change).
    void Done();

protected:
    void highlightBlock(const QString& text) override;

private:
    void NoteChange(int position, int removed, int added);
    // Queues the lines of a large change past its first ones for the
    // slices; answers how much of it is coloured at once.
    int NoteLargeChange(int position, int added);
    void ColourSlice();

    std::array<QTextCharFormat, 8> formats_;
    // The start of the first line not yet coloured, moved by the edits made
    // meanwhile; null when the whole text is coloured.
    QTextCursor rest_;
    bool slicing_ = false;
    bool sliceNext_ = false;
    bool ownReformat_ = false;  // the changes reach Qt's reformatting through NoteChange
};

}  // namespace mirvol
