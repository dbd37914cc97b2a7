#include "engine/reader.h"

#include <array>
#include <cstring>
#include <string_view>

#include "engine/chars.h"
#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/lookup.h"
#include "engine/scanner.h"

namespace mirvol {

namespace {

constexpr char kLF = '\n';

}  // namespace

void CopyField(char* dst, int size, const char* src) {
    int n = 0;
    while (n < size - 1 && src[n]) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = '\0';
}

// ReadToken is defined beside the scanner it wraps (scanner.cpp).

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

bool AtEndOfText() { return IsEndOfTextToken(T()); }

bool AtEndOfLine() { return IsEndOfLineToken(T()); }

bool AtEntryHead() { return IsEntryHeadToken(T()); }

bool EndsEntry() { return EndsEntryToken(T()); }

bool IsNoToken() { return T().Kind == TokenKind::NoToken; }

namespace {

// Steps 1-2 of FindInEntry: true when it stopped at keyword `code`.
bool SearchEntry(std::uint8_t code) {
    for (;;) {
        ReadToken();
        if (IsKeyword(code)) return true;
        if (EndsEntry()) return false;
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
