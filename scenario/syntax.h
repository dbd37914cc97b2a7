// Reading one scenario line as the token reader reads it, for the editor's
// colouring, its outline and its map.
//
// Blanks separate tokens, delimiters stand alone, words and numbers run to a
// terminator (engine/chars.h), a quoted text runs to the next quote on the
// same line.  Every '^' begins an include line that takes the rest of the
// line, inside a quoted text too.  Lines after a "конецсценария" that stands
// first on its line are never read by the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirvol {

enum class LineTokenKind {
    Delimiter,      // one delimiter character
    Number,         // a run that begins with a digit
    Keyword,        // any spelling of the keyword table, in any case
    Word,           // any other word
    Quoted,         // a quoted text
    UnclosedQuote,  // a quote that no quote closes on its line, to the line's end
    Include,        // '^' and the rest of the line
    Other,          // a byte that starts no token
};

struct LineToken {
    int start;           // byte offset in the line
    int length;          // bytes, quotes included
    LineTokenKind kind;
    std::uint8_t code;   // the keyword's code; 0 for every other kind
    std::string text;    // a word folded to small letters; a quoted text
                         // without its quotes; an include's file name
                         // without blanks; otherwise as written
};

// The tokens of one line of Windows-1251 text, without its line end.
std::vector<LineToken> TokenizeLine(std::string_view line);

// The head character ('#', '$' or '@') when the line's first token is one,
// else 0; the label is the token after it.
char HeadOf(const std::vector<LineToken>& tokens);

// The line's first token is "конецсценария".
bool EndsScenario(const std::vector<LineToken>& tokens);

enum class SyntaxKind {
    Head,           // an entry head character
    Label,          // the token after it
    Keyword,
    Quoted,         // its quotes included
    Number,
    Include,
    UnclosedQuote,  // an error
    Unread,         // a line after the end of the scenario
};

struct SyntaxSpan {
    int start;        // byte offset in the line
    int length;       // bytes
    SyntaxKind kind;
};

struct LineSyntax {
    std::vector<SyntaxSpan> spans;  // in order, never overlapping
    bool endsScenario = false;      // the lines after this one are unread
};

// The coloured pieces of a line.  `unread`: the line stands after the end of
// the scenario (one Unread span).
LineSyntax ClassifyLine(std::string_view line, bool unread = false);

}  // namespace mirvol
