#include "engine/reader.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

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

// What the searches of each scenario text found, kept so that a search
// asked again reads one token instead of the entry.  An answer is where the
// last token the search read begins: the keyword, or the token that ended
// the entry.  Reading that one token again leaves the cursor, the current
// token, its start and its length exactly as the whole search did, and it
// is classified against the tables as they are now.
//
// Only searches of the scenario text are kept, and only those that ended
// at the keyword, at the next entry's head or at "конецсценария": a search
// that meets a quote left open, the end of the text or a character that
// starts no token runs each time as it always did.  The answers belong to
// one text block, known by its owner (a weak pointer, so that a block freed
// and another made at the same address are never taken for each other);
// the text of a block is written only while it is loaded, before anything
// searches it.  A game that goes on in other files keeps a few texts'
// answers at once.
class EntryAnswers {
public:
    struct Answer {
        const char* stop;  // where the last token read begins
        bool found;
    };

    std::optional<Answer> Find(const char* from, std::uint8_t code) {
        Table* table = Current(from);
        if (!table) return std::nullopt;
        const std::uint32_t key = KeyOf(*table, from, code);
        for (std::size_t i = Bucket(*table, key);; i = (i + 1) & (table->slots.size() - 1)) {
            const std::uint64_t slot = table->slots[i];
            if (slot == 0) return std::nullopt;
            if (slot >> 32 == key) {
                const auto value = static_cast<std::uint32_t>(slot);
                return Answer{table->base + (value >> 1), (value & 1) != 0};
            }
        }
    }

    void Keep(const char* from, std::uint8_t code, Answer answer) {
        if (!InText(from)) return;
        Table* table = Current(from);
        if (!table) table = Add();
        if (2 * (table->used + 1) > table->slots.size()) {
            if (table->slots.size() >= kMaxSlots) {
                Clear(*table);  // a hostile text asks too many: begin again
            } else {
                Grow(*table);
            }
        }
        const std::uint32_t key = KeyOf(*table, from, code);
        const auto value = static_cast<std::uint32_t>((answer.stop - table->base) << 1 | (answer.found ? 1 : 0));
        std::size_t i = Bucket(*table, key);
        while (table->slots[i] != 0 && table->slots[i] >> 32 != key) i = (i + 1) & (table->slots.size() - 1);
        if (table->slots[i] == 0) ++table->used;
        table->slots[i] = static_cast<std::uint64_t>(key) << 32 | value;
    }

    int Count() {
        const Table* table = Current(g.ScenarioText.get());
        return table ? static_cast<int>(table->used) : 0;
    }

private:
    // A text keeps at most kMaxSlots / 2 answers (4 MB of slots); a text
    // that asks for more begins again.
    static constexpr std::size_t kFirstSlots = 1024;
    static constexpr std::size_t kMaxSlots = std::size_t{1} << 19;
    static constexpr std::size_t kMaxTexts = 4;

    struct Table {
        std::weak_ptr<void> text;  // the text's owner (older libc++ has no weak_ptr<char[]>)
        const char* base = nullptr;
        std::vector<std::uint64_t> slots;  // key + 1 << 32 | stop offset << 1 | found; 0: empty
        std::size_t used = 0;
    };

    static bool SameBlock(const std::weak_ptr<void>& kept, const std::shared_ptr<char[]>& text) {
        return !kept.owner_before(text) && !text.owner_before(kept);
    }

    // Offsets are below kTextSize (17 bits), codes 8 bits: a key in 25 bits,
    // plus one so that no key is 0.
    static std::uint32_t KeyOf(const Table& table, const char* from, std::uint8_t code) {
        return (static_cast<std::uint32_t>(from - table.base) << 8 | code) + 1;
    }
    static std::size_t Bucket(const Table& table, std::uint32_t key) {
        return (key * 0x9E3779B1u) >> 8 & (table.slots.size() - 1);
    }

    static bool InText(const char* from) {
        const char* base = g.ScenarioText.get();
        if (!base) return false;
        const auto at = reinterpret_cast<std::uintptr_t>(from);
        const auto start = reinterpret_cast<std::uintptr_t>(base);
        return at >= start && at < start + kTextSize;
    }

    // The answers of the scenario text, when `from` lies in it.
    Table* Current(const char* from) {
        if (!InText(from)) return nullptr;
        if (last_ < tables_.size() && SameBlock(tables_[last_].text, g.ScenarioText)) return &tables_[last_];
        for (std::size_t i = 0; i < tables_.size(); ++i)
            if (SameBlock(tables_[i].text, g.ScenarioText)) return &tables_[last_ = i];
        return nullptr;
    }

    Table* Add() {
        std::erase_if(tables_, [](const Table& t) { return t.text.expired(); });
        if (tables_.size() >= kMaxTexts) tables_.erase(tables_.begin());
        Table& table = tables_.emplace_back();
        table.text = g.ScenarioText;
        table.base = g.ScenarioText.get();
        table.slots.assign(kFirstSlots, 0);
        last_ = tables_.size() - 1;
        return &table;
    }

    static void Clear(Table& table) {
        table.slots.assign(kFirstSlots, 0);
        table.used = 0;
    }

    static void Grow(Table& table) {
        std::vector<std::uint64_t> old(table.slots.size() * 2, 0);
        old.swap(table.slots);
        for (const std::uint64_t slot : old) {
            if (slot == 0) continue;
            std::size_t i = Bucket(table, static_cast<std::uint32_t>(slot >> 32));
            while (table.slots[i] != 0) i = (i + 1) & (table.slots.size() - 1);
            table.slots[i] = slot;
        }
    }

    std::vector<Table> tables_;
    std::size_t last_ = 0;
};

EntryAnswers& Answers() {
    static EntryAnswers answers;
    return answers;
}

// Keeps the answer of the search from `from` that has just read its last
// token, when it may be kept.
void KeepAnswer(const char* from, std::uint8_t code, bool found) {
    if (!found && !AtEntryHead() && !IsKeyword(kw::EndOfScenario)) return;
    Answers().Keep(from, code, {g.TokenStart, found});
}

// Reads the search's last token again, as the search read it.
void ReadAnswer(const EntryAnswers::Answer& answer) {
    g.ScanPos = answer.stop;
    ReadToken();
}

#ifndef NDEBUG
// Debug builds search again and compare everything the search leaves.
void CheckAnswer(const char* from, std::uint8_t code, const EntryAnswers::Answer& answer) {
    struct Left {
        bool found;
        const char* pos;
        const char* start;
        int length;
        Token token;
    };
    const auto left = [](bool found) {
        return Left{found, g.ScanPos, g.TokenStart, g.TokenLength, g.CurrentToken};
    };
    const auto same = [](const Left& a, const Left& b) {
        return a.found == b.found && a.pos == b.pos && a.start == b.start && a.length == b.length &&
               a.token.Kind == b.token.Kind && a.token.Code == b.token.Code &&
               std::strcmp(a.token.Text, b.token.Text) == 0;
    };
    bool agree = false;
    {
        const ReadingKeeper keeper;
        try {
            g.ScanPos = from;
            const Left searched = left(SearchEntry(code));
            ReadAnswer(answer);
            agree = same(searched, left(answer.found));
        } catch (const ScriptFailure&) {
        }
    }
    if (agree) return;
    std::fprintf(stderr,
                 "mirvol: a kept entry search disagrees with the text at offset %td for keyword %d; "
                 "a text block was written after it was searched\n",
                 from - g.ScenarioText.get(), code);
    std::abort();
}
#endif

// The kept answer of the search from the cursor, read as the search would
// have left it; false when there is none.
bool Answered(std::uint8_t code, bool& found) {
    const char* from = g.ScanPos;
    const std::optional<EntryAnswers::Answer> answer = Answers().Find(from, code);
    if (!answer) return false;
#ifndef NDEBUG
    CheckAnswer(from, code, *answer);
#endif
    ReadAnswer(*answer);
    found = answer->found;
    return true;
}

// The search, from a kept answer or read and kept.
bool SearchOrRecall(std::uint8_t code) {
    bool found = false;
    if (Answered(code, found)) return found;
    const char* from = g.ScanPos;
    found = SearchEntry(code);
    KeepAnswer(from, code, found);
    return found;
}

}  // namespace

bool FindInEntry(std::uint8_t code) {
    if (SearchOrRecall(code)) return true;
    UnreadToken();
    return false;
}

bool EntryHas(std::uint8_t code) {
    const CursorKeeper keeper;
    return SearchOrRecall(code);
}

int KeptEntryAnswers() { return Answers().Count(); }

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
