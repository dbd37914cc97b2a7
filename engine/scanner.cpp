#include "engine/scanner.h"

#include "engine/chars.h"
#include "engine/errors.h"
#include "engine/lookup.h"
#include "engine/reader.h"

namespace mirvol {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

using chars::IsBlank;
using chars::IsDelimiter;
using chars::IsDigit;
using chars::IsTerminator;
using chars::IsWordStart;

// Copies up to the first terminator; a longer run is taken whole and its
// text cut at the field.  Answers the run's length.
int CopyRun(const char* start, Token& t) {
    const char* p = start;
    int n = 0;
    while (!IsTerminator(static_cast<unsigned char>(*p))) {
        if (n < kTokenSize - 1) t.Text[n++] = *p;
        ++p;
    }
    t.Text[n] = '\0';
    return static_cast<int>(p - start);
}

// The word is looked up once in each table, in the fixed order.  A word
// that names an entry reads as the entry's label, which holds at most
// kLabelSize - 1 characters.
// Inlined, as the scanning is: every word play reads goes through it.
[[gnu::always_inline]] inline void ClassifyWord(Token& t, WordClasses classes) {
    for (char* c = t.Text; *c; ++c) *c = chars::ToLowerChar(*c);
    const LookupKey key = MakeKey(t.Text);
    if (const std::uint8_t code = KeywordCode(key)) {
        t.Kind = TokenKind::Keyword;
        t.Code = code;
        return;
    }
    t.Kind = TokenKind::Word;
    if (classes == WordClasses::KeywordsOnly) return;
    if (const int a = FindLabel(LabelKind::Action, key, false)) {
        t.Kind = TokenKind::ActionName;
        t.Code = static_cast<std::uint8_t>(a);
    } else if (const int l = FindLabel(LabelKind::Location, key, false)) {
        t.Kind = TokenKind::LocationName;
        t.Code = static_cast<std::uint8_t>(l);
    } else if (const int i = FindLabel(LabelKind::Item, key, true)) {
        t.Kind = TokenKind::ItemName;
        t.Code = static_cast<std::uint8_t>(i);
    } else {
        return;
    }
    t.Text[kLabelSize - 1] = '\0';
}

// The scanning itself, inlined into both readers: the cursor reader reads
// every word play meets.
[[gnu::always_inline]] inline TokenSpan Scan(const char* pos, Token& t, WordClasses classes) {
    t.Kind = TokenKind::NoToken;
    t.Code = 0;
    const char* p = pos;
    while (IsBlank(static_cast<unsigned char>(*p))) ++p;
    TokenSpan span;
    span.start = p;
    const auto c = static_cast<unsigned char>(*p);

    if (c == 0) {
        t.Text[0] = '\0';
        t.Kind = TokenKind::Delimiter;
        t.Code = kEndOfTextCode;
    } else if (c == kCR) {
        t.Text[0] = kCR;
        t.Text[1] = kLF;
        t.Text[2] = '\0';
        t.Kind = TokenKind::Delimiter;
        t.Code = kEndOfLineCode;
        span.length = p[1] ? 2 : 1;
    } else if (IsDelimiter(c)) {
        t.Text[0] = static_cast<char>(c);
        t.Text[1] = '\0';
        t.Kind = TokenKind::Delimiter;
        span.length = 1;
    } else if (c == '"') {
        const char* q = p + 1;
        int n = 0;
        while (*q && *q != '"' && *q != kCR) {
            if (n < kTokenSize - 1) t.Text[n++] = *q;
            ++q;
        }
        t.Text[n] = '\0';
        t.Kind = TokenKind::Quoted;
        if (*q == '"') {
            span.length = static_cast<int>(q + 1 - p);
        } else {
            span.length = static_cast<int>(q - p);
            span.unclosed = true;
        }
    } else if (IsDigit(c)) {
        span.length = CopyRun(p, t);
        t.Kind = TokenKind::Number;
    } else if (IsWordStart(c)) {
        span.length = CopyRun(p, t);
        ClassifyWord(t, classes);
    } else {
        t.Text[0] = '\0';
    }
    return span;
}

}  // namespace

TokenSpan ScanToken(const char* pos, Token& token, WordClasses classes) {
    return Scan(pos, token, classes);
}

// The cursor reader (reader.h) is defined here so that the scanning is
// inlined into it.
TokenKind ReadToken() {
    Token& t = g.CurrentToken;
    const TokenSpan span = Scan(g.ScanPos, t, WordClasses::KeywordsAndLabels);
    g.TokenStart = span.start;
    if (span.unclosed) {
        t.Kind = TokenKind::NoToken;
        g.ScanPos = span.next();  // left at the end of that line
        g.TokenLength = 0;
        ScriptError(err::UnpairedQuotes);
    }
    g.TokenLength = span.length;
    g.ScanPos = span.next();
    return t.Kind;
}

EntrySearch SearchEntryFrom(const char* pos, std::uint8_t code) {
    Token t;
    for (;;) {
        const TokenSpan span = ScanToken(pos, t);
        if (span.unclosed) return {nullptr, true};
        if (t.Kind == TokenKind::Keyword && t.Code == code) return {span.next(), false};
        if (EndsEntryToken(t)) return {};
        pos = span.next();
    }
}

}  // namespace mirvol
