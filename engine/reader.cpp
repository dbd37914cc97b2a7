#include "engine/reader.h"

#include <array>
#include <cstring>
#include <string_view>

#include "engine/chars.h"
#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/lookup.h"

namespace mirvol {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

using chars::IsBlank;
using chars::IsDelimiter;
using chars::IsDigit;
using chars::IsTerminator;
using chars::IsWordStart;

void SetEndOfText() {
    T().Text[0] = '\0';
    T().Kind = TokenKind::Delimiter;
    T().Code = kEndOfTextCode;
    g.TokenLength = 0;
}

// Copies up to the first terminator; a longer run is consumed whole and its
// text cut at the field.
void CopyRun(const char* start) {
    const char* p = start;
    int n = 0;
    while (!IsTerminator(static_cast<unsigned char>(*p))) {
        if (n < kTokenSize - 1) T().Text[n++] = *p;
        ++p;
    }
    T().Text[n] = '\0';
    g.TokenLength = static_cast<int>(p - start);
    g.ScanPos = p;
}

// The word is looked up once in each table, in the fixed order.  A word
// that names an entry reads as the entry's label, which holds at most
// kLabelSize - 1 characters.
void ClassifyWord() {
    Token& t = T();
    ToLower(t.Text);
    const LookupKey key = MakeKey(t.Text);
    if (const std::uint8_t code = KeywordCode(key)) {
        t.Kind = TokenKind::Keyword;
        t.Code = code;
    } else if (const int a = FindLabel(LabelKind::Action, key, false)) {
        t.Kind = TokenKind::ActionName;
        t.Code = static_cast<std::uint8_t>(a);
    } else if (const int l = FindLabel(LabelKind::Location, key, false)) {
        t.Kind = TokenKind::LocationName;
        t.Code = static_cast<std::uint8_t>(l);
    } else if (const int i = FindLabel(LabelKind::Item, key, true)) {
        t.Kind = TokenKind::ItemName;
        t.Code = static_cast<std::uint8_t>(i);
    } else {
        t.Kind = TokenKind::Word;
    }
    if (t.Kind != TokenKind::Word && t.Kind != TokenKind::Keyword) t.Text[kLabelSize - 1] = '\0';
}

}  // namespace

void CopyField(char* dst, int size, const char* src) {
    int n = 0;
    while (n < size - 1 && src[n]) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = '\0';
}

TokenKind ReadToken() {
    Token& t = T();
    t.Kind = TokenKind::NoToken;
    t.Code = 0;
    const char* p = g.ScanPos;
    while (IsBlank(static_cast<unsigned char>(*p))) ++p;
    g.TokenStart = p;
    const auto c = static_cast<unsigned char>(*p);

    if (c == 0) {
        g.ScanPos = p;
        SetEndOfText();
    } else if (c == kCR) {
        t.Text[0] = kCR;
        t.Text[1] = kLF;
        t.Text[2] = '\0';
        t.Kind = TokenKind::Delimiter;
        t.Code = kEndOfLineCode;
        g.TokenLength = p[1] ? 2 : 1;
        g.ScanPos = p + g.TokenLength;
    } else if (IsDelimiter(c)) {
        t.Text[0] = static_cast<char>(c);
        t.Text[1] = '\0';
        t.Kind = TokenKind::Delimiter;
        g.TokenLength = 1;
        g.ScanPos = p + 1;
    } else if (c == '"') {
        const char* q = p + 1;
        int n = 0;
        while (*q && *q != '"' && *q != kCR) {
            if (n < kTokenSize - 1) t.Text[n++] = *q;
            ++q;
        }
        t.Text[n] = '\0';
        if (*q != '"') {
            g.ScanPos = q;  // left at the end of that line
            g.TokenLength = 0;
            ScriptError(err::UnpairedQuotes);
        }
        t.Kind = TokenKind::Quoted;
        g.TokenLength = static_cast<int>(q + 1 - p);
        g.ScanPos = q + 1;
    } else if (IsDigit(c)) {
        CopyRun(p);
        t.Kind = TokenKind::Number;
    } else if (IsWordStart(c)) {
        CopyRun(p);
        ClassifyWord();
    } else {
        g.ScanPos = p;
        t.Text[0] = '\0';
        g.TokenLength = 0;
    }
    return t.Kind;
}

void UnreadToken() { g.ScanPos -= g.TokenLength; }

void SkipLine() {
    const char* p = g.ScanPos;
    while (*p && *p != kLF) ++p;
    if (*p == kLF) ++p;
    g.ScanPos = p;
}

void ToLower(char* text) {
    for (; *text; ++text) {
        *text = chars::ToLowerChar(*text);
    }
}

void ToUpper(char* text) {
    for (; *text; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        if ((c >= 'a' && c <= 'z') || c >= 224) *text = static_cast<char>(c - 32);
    }
}

std::uint8_t LookupKeyword(char* text) {
    ToLower(text);
    return KeywordCode(MakeKey(text));
}

void ClearTables() {
    for (int i = 0; i < kTableSlots; ++i) {
        g.LocationTable[i] = EntryRow{};
        g.ActionTable[i] = EntryRow{};
        g.ItemTable[i] = ItemRow{};
    }
    ClearIndexes();
}

int FindLocation(const char* name) { return FindLabel(LabelKind::Location, MakeKey(name), false); }
int FindAction(const char* name) { return FindLabel(LabelKind::Action, MakeKey(name), false); }
int FindItemIndex(const char* name) { return FindLabel(LabelKind::Item, MakeKey(name), true); }

const char* LocationBody(const char* name) {
    const int slot = FindLabel(LabelKind::Location, MakeKey(name), true);
    return slot ? g.LocationTable[slot - 1].Body : nullptr;
}

bool IsKeyword(std::uint8_t code) {
    return T().Kind == TokenKind::Keyword && T().Code == code;
}

bool AtEndOfText() {
    return (T().Kind == TokenKind::Delimiter && T().Code == kEndOfTextCode) ||
           IsKeyword(kw::EndOfScenario);
}

bool AtEndOfLine() { return T().Kind == TokenKind::Delimiter && T().Code == kEndOfLineCode; }

bool AtEntryHead() {
    const char c = T().Text[0];
    return c == '#' || c == '$' || c == '@';
}

bool EndsEntry() { return AtEndOfText() || IsNoToken() || AtEntryHead(); }

bool IsNoToken() { return T().Kind == TokenKind::NoToken; }

namespace {

// Steps 1-2 of FindInEntry: true when it stopped at keyword `code`.
bool SearchEntry(std::uint8_t code) {
    for (;;) {
        ReadToken();
        if (IsKeyword(code)) return true;
        if (AtEndOfText() || IsNoToken() || AtEntryHead()) return false;
    }
}

}  // namespace

bool FindInEntry(std::uint8_t code) {
    if (SearchEntry(code)) return true;
    UnreadToken();
    return false;
}

bool EntryHas(std::uint8_t code) {
    const CursorKeeper keeper;
    return SearchEntry(code);
}

bool LineHas(std::uint8_t code) {
    const CursorKeeper keeper;
    bool found = false;
    do {
        ReadToken();
        if (IsKeyword(code)) found = true;
    } while (!AtEndOfLine() && !AtEndOfText() && !IsNoToken());
    return found;
}

}  // namespace mirvol
