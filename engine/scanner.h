// The token scanner: reads one token of the scenario language from any
// NUL-terminated Windows-1251 text at a position the caller holds.  It has
// no cursor of its own and writes nothing but the token it is given, so the
// editor's colouring, the outline, the checker and the tools read a text
// exactly as play does without disturbing a game.  The engine's cursor
// reader (ReadToken in reader.h) is a thin wrapper over it.
#pragma once

#include <cstdint>

#include "engine/chars.h"
#include "engine/keywords.h"
#include "engine/state.h"

namespace mirvol {

// Where a scanned token lies.
struct TokenSpan {
    const char* start = nullptr;  // its first character, after the blanks
    int length = 0;               // the characters it takes from start
    bool unclosed = false;        // a quote not closed on its line: the span
                                  // runs to the line's end and Kind is Quoted
    const char* next() const { return start + length; }
};

// What a word is classified against: the keywords alone (a text read with
// no game in mind), or the keywords and then the action, location and item
// labels of the tables loaded, in that order.
enum class WordClasses : std::uint8_t { KeywordsOnly, KeywordsAndLabels };

// Scans the token at `pos` into `token`: its text (a word folded to small
// letters and, when it names an entry, cut to a label's length; a quoted
// text without its quotes; at most kTokenSize - 1 characters), kind and
// code.  The end of the text is a Delimiter with kEndOfTextCode and length
// 0; a line's end (CR, and the LF after it) a Delimiter with kEndOfLineCode;
// a character that starts no token is NoToken with length 0.
TokenSpan ScanToken(const char* pos, Token& token,
                    WordClasses classes = WordClasses::KeywordsAndLabels);

// Tests on a scanned token.
inline bool IsEndOfTextToken(const Token& t) {  // the end of the text, or "конецсценария"
    return (t.Kind == TokenKind::Delimiter && t.Code == kEndOfTextCode) ||
           (t.Kind == TokenKind::Keyword && t.Code == kw::EndOfScenario);
}
inline bool IsEndOfLineToken(const Token& t) {
    return t.Kind == TokenKind::Delimiter && t.Code == kEndOfLineCode;
}
inline bool IsEntryHeadToken(const Token& t) {  // its text begins with '#', '$' or '@'
    return chars::IsEntryHead(t.Text[0]);
}
// The token read in place of a line's next word ends the entry: the end of
// the text, no token, or the next entry's head.
inline bool EndsEntryToken(const Token& t) {
    return IsEndOfTextToken(t) || t.Kind == TokenKind::NoToken || IsEntryHeadToken(t);
}

// Searches an entry from `pos` for keyword `code`, reading as play does:
// the entry ends at the end of the text, "конецсценария", a character that
// starts no token or the next entry's head.
struct EntrySearch {
    const char* after = nullptr;  // just past the keyword; null: not found
    bool unclosed = false;        // an unclosed quote stopped the search
    explicit operator bool() const { return after != nullptr; }
};
EntrySearch SearchEntryFrom(const char* pos, std::uint8_t code);

}  // namespace mirvol
