// Colours the scenario text: entry heads and their labels, keywords in every
// spelling, quoted texts, include lines, numbers; an unclosed quote is shown
// as an error and the lines after the end of the scenario are greyed.  The
// reading of a line is scenario/syntax.h's; this class only picks colours.
#pragma once

#include <QSyntaxHighlighter>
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

protected:
    void highlightBlock(const QString& text) override;

private:
    std::array<QTextCharFormat, 8> formats_;
};

}  // namespace mirvol
