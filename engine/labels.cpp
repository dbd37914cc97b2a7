#include "engine/labels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/chars.h"
#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/loader.h"
#include "engine/lookup.h"
#include "engine/observer.h"
#include "engine/reader.h"
#include "engine/scanner.h"
#include "engine/state.h"

namespace mirvol {

namespace {

bool AtHeadCharacter() {
    const char c = T().Text[0];
    return T().Kind == TokenKind::Delimiter && T().Text[1] == '\0' &&
           chars::IsEntryHead(c);
}

// The first free slot of a table for `name` (already cut at the field).
// A used slot of the same name before it is error 6; no free slot, error 5.
// With `errors`, the error is noted there and the answer is -1: the entry
// stays out of the table.
template <typename Row>
int FreeSlotFor(const Row* table, const char* name, std::vector<LoadError>* errors) {
    int code = err::TableFull;
    for (int i = 0; i < kTableSlots && code == err::TableFull; ++i) {
        if (table[i].Name[0] == '\0') return i;
        if (std::strcmp(table[i].Name, name) == 0) code = err::DuplicateLabel;
    }
    if (!errors || static_cast<int>(errors->size()) >= kMaxLoadErrors) ScriptError(code);
    const int written = T().Kind == TokenKind::Quoted ? g.TokenLength - 2 : g.TokenLength;
    errors->push_back({code, PlaceOfToken(), T().Text, written});
    return -1;
}

// Registers the entry whose head character is `head` and whose label is the
// current token; answers its slot, or -1 for an empty label (nothing to
// register: the slot would stay free) or one left out (an error noted).
int Register(char head, const char* body, std::vector<LoadError>* errors) {
    char name[kLabelSize];
    CopyField(name, kLabelSize, T().Text);
    if (name[0] == '\0') return -1;
    if (head == '$') {
        const int slot = FreeSlotFor(g.ItemTable, name, errors);
        if (slot < 0) return -1;
        ItemRow& row = g.ItemTable[slot];
        CopyField(row.Name, kLabelSize, name);
        row.Place[0] = '\0';
        row.Body = body;
        return slot;
    }
    EntryRow* table = head == '#' ? g.LocationTable : g.ActionTable;
    const int slot = FreeSlotFor(table, name, errors);
    if (slot < 0) return -1;
    CopyField(table[slot].Name, kLabelSize, name);
    table[slot].Body = body;
    return slot;
}

// Copies text into a token-sized holder; false when it is longer than any
// token or label can be, so that it can match nothing.
bool CopyWhole(char (&dst)[kTokenSize], const char* text) {
    if (!text || !*text) return false;
    const std::size_t n = std::strlen(text);
    if (n >= sizeof dst) return false;
    std::memcpy(dst, text, n + 1);
    return true;
}

// The item's label, or the token after one of its "имя", equals want.
// Moves ScanPos.
bool AnswersTo(int slot, const char* want) {
    const ItemRow& row = g.ItemTable[slot];
    if (std::strcmp(row.Name, want) == 0) return true;
    g.ScanPos = row.Body;
    while (FindInEntry(kw::Name)) {
        ReadToken();
        if (std::strcmp(T().Text, want) == 0) return true;
    }
    return false;
}

// The place of an item, cut at the field.
void StorePlace(int slot, std::string_view place) {
    char* dst = g.ItemTable[slot].Place;
    const std::size_t n = place.size() < kLabelSize - 1 ? place.size() : kLabelSize - 1;
    if (n > 0) std::memcpy(dst, place.data(), n);  // an empty place may have no data at all
    dst[n] = '\0';
}

bool UsedItemSlot(int slot) { return slot < kTableSlots && g.ItemTable[slot].Name[0] != '\0'; }

}  // namespace

// Every name of the items in use (each label, and the token after each of
// an entry's "имя"), read once from the text: the slots answering to each
// name in table order; and what the view shows of each (ItemView).  An entry whose search for "имя" meets a quote left
// open is read again at each lookup that comes to it, so that the script
// error comes when, and only when, it came without the index; the names
// read before the quote answer from the index.
struct ItemNameIndex {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const char* text = nullptr;  // the text block the names were read from
    int items = 0;               // the slots in use, 0..items-1
    std::unordered_map<std::string, std::vector<std::uint8_t>, Hash, std::equal_to<>> slots;
    std::vector<std::uint8_t> unreadable;  // slots read again at each lookup, in order
    std::vector<std::optional<ItemView>> views;  // by slot
};

namespace {

std::shared_ptr<const ItemNameIndex> ReadItemNames() {
    auto index = std::make_shared<ItemNameIndex>();
    index->text = g.ScenarioText.get();
    auto add = [&](const char* name, int slot) {
        std::vector<std::uint8_t>& list = index->slots[name];
        if (list.empty() || list.back() != slot) list.push_back(static_cast<std::uint8_t>(slot));
    };
    Token token{};
    for (int i = 0; UsedItemSlot(i); ++i) {
        index->items = i + 1;
        add(g.ItemTable[i].Name, i);
        // The reading of AnswersTo, stopped at a quote that would fail.
        bool open = false;
        std::optional<std::string> first;  // the first "имя" text
        for (const char* pos = g.ItemTable[i].Body;;) {
            const EntrySearch name = SearchEntryFrom(pos, kw::Name);
            if ((open = name.unclosed) || !name) break;
            const TokenSpan span = ScanToken(name.after, token);
            if ((open = span.unclosed)) break;
            add(token.Text, i);
            if (!first) first = token.Text;
            pos = span.next();
        }
        if (open) index->unreadable.push_back(static_cast<std::uint8_t>(i));
        // The view's two readings: "спрятано" anywhere in the entry, then
        // the first "имя" (read above, unless a quote was met before it).
        const EntrySearch hidden = SearchEntryFrom(g.ItemTable[i].Body, kw::Hidden);
        if (hidden.unclosed || (open && !first))
            index->views.emplace_back();
        else
            index->views.push_back(ItemView{static_cast<bool>(hidden), first.value_or(g.ItemTable[i].Name)});
    }
    return index;
}

const ItemNameIndex& ItemNames() {
    const ItemNameIndex* index = g.ItemNames.get();
    if (!index || index->text != g.ScenarioText.get() ||
        (index->items > 0 && !UsedItemSlot(index->items - 1)) || UsedItemSlot(index->items)) {
        g.ItemNames = ReadItemNames();
        index = g.ItemNames.get();
    }
    return *index;
}

// Slot + 1 of the first item from `start` (only those at hand when
// `hereOnly`) that answers to `want`, or 0.
int FindNamed(const char* want, int start, bool hereOnly) {
    const ItemNameIndex& index = ItemNames();
    static const std::vector<std::uint8_t> kNone;
    const auto it = index.slots.find(std::string_view(want));
    const std::vector<std::uint8_t>& named = it == index.slots.end() ? kNone : it->second;
    if (start < 0) start = 0;
    auto n = std::lower_bound(named.begin(), named.end(), start);
    auto u = std::lower_bound(index.unreadable.begin(), index.unreadable.end(), start);
    while (n != named.end() || u != index.unreadable.end()) {
        const bool fromNames = u == index.unreadable.end() || (n != named.end() && *n <= *u);
        const int slot = fromNames ? *n : *u;
        if (fromNames) {
            if (u != index.unreadable.end() && *u == slot) ++u;
            ++n;
        } else {
            ++u;
        }
        if (hereOnly && !AtHand(slot)) continue;
        if (fromNames) return slot + 1;
        const ReadingKeeper keeper;
        if (AnswersTo(slot, want)) return slot + 1;  // or the script error it always raised
    }
    return 0;
}

#ifndef NDEBUG
[[noreturn]] void NamesOutOfStep(const char* want) {
    std::fprintf(stderr,
                 "mirvol: the item names disagree with the item entries for \"%s\"; "
                 "a table was written without ClearTables/ReindexTables\n",
                 want);
    std::abort();
}
#endif

}  // namespace

void ScanLabels(std::vector<LoadError>* errors) {
    ClearTables();
    const char* start = g.ScanPos;
    // The line an unclosed quote stands on ends there; reading on, the scan
    // goes on at the next line.
    bool quoteEnded = false;
    const auto read = [&] {
        if (!errors || static_cast<int>(errors->size()) >= kMaxLoadErrors) {
            ReadToken();
            return;
        }
        try {
            ReadToken();
        } catch (const ScriptFailure& failure) {
            errors->push_back({failure.code(), LastErrorPlace(), {}, 0});
            T().Kind = TokenKind::NoToken;
            T().Text[0] = '\0';
            quoteEnded = true;
        }
    };
    read();
    for (;;) {
        bool readAgain = false;  // an item's search ended on a line's first token
        if (AtHeadCharacter()) {
            const char head = T().Text[0];
            const char* body = g.ScanPos;
            read();
            const int slot = quoteEnded ? -1 : Register(head, body, errors);
            if (head == '$' && !quoteEnded) {
                bool found = false;
                if (!errors) {
                    found = FindInEntry(kw::Placement);
                } else {
                    try {
                        found = FindInEntry(kw::Placement);
                    } catch (const ScriptFailure& failure) {
                        if (static_cast<int>(errors->size()) >= kMaxLoadErrors) throw;
                        errors->push_back({failure.code(), LastErrorPlace(), {}, 0});
                        quoteEnded = true;
                    }
                }
                if (found) {
                    read();
                    if (slot >= 0 && !quoteEnded) StorePlace(slot, T().Text);
                } else if (!quoteEnded) {
                    readAgain = true;
                }
            }
        }
        if (quoteEnded) {
            quoteEnded = false;
            SkipLine();
        } else {
            if (!readAgain && !AtEndOfLine()) SkipLine();
            if (AtEndOfText()) break;
        }
        read();
    }
    g.ScanPos = start;
}

int FindItemByAlias(const char* text) {
    char want[kTokenSize];
    if (!CopyWhole(want, text)) return 0;
    const int found = FindNamed(want, 0, false);
#ifndef NDEBUG
    if (found != linear::FindItemByAlias(want)) NamesOutOfStep(want);
#endif
    return found;
}

int FindItemHere(const char* text, int start) {
    char want[kTokenSize];
    if (!CopyWhole(want, text)) return 0;
    const int found = FindNamed(want, start, true);
#ifndef NDEBUG
    if (found != linear::FindItemHere(want, start)) NamesOutOfStep(want);
#endif
    return found;
}

namespace linear {

int FindItemByAlias(const char* text) {
    char want[kTokenSize];
    if (!CopyWhole(want, text)) return 0;
    const ReadingKeeper keeper;
    for (int i = 0; UsedItemSlot(i); ++i)
        if (AnswersTo(i, want)) return i + 1;
    return 0;
}

int FindItemHere(const char* text, int start) {
    char want[kTokenSize];
    if (!CopyWhole(want, text)) return 0;
    const ReadingKeeper keeper;
    for (int i = start < 0 ? 0 : start; UsedItemSlot(i); ++i)
        if (AtHand(i) && AnswersTo(i, want)) return i + 1;
    return 0;
}

}  // namespace linear

void SetPlace(int slot, std::string_view place) {
    StorePlace(slot, place);
    if (g.Observer) g.Observer->ItemMoved(slot);
}

const ItemView* ItemViewOf(int slot) {
    const ItemNameIndex& index = ItemNames();
    if (slot < 0 || slot >= static_cast<int>(index.views.size())) return nullptr;
    const std::optional<ItemView>& view = index.views[static_cast<std::size_t>(slot)];
    return view ? &*view : nullptr;
}

bool PlaceIs(int slot, std::string_view place) { return g.ItemTable[slot].Place == place; }

bool LiesHere(int slot) {
    const char* place = g.ItemTable[slot].Place;
    return place[0] != '\0' && std::strcmp(place, g.CurrentLocation) == 0;
}

bool AtHand(int slot) { return LiesHere(slot) || PlaceIs(slot, kCarriedPlace); }

WordItem ItemOfWord(const char* text) {
    const int slot = FindItemByAlias(text);
    // Labels are unique within the items: one found whose label is not the
    // word answered to it by a name.
    return {slot, slot > 0 && std::strcmp(g.ItemTable[slot - 1].Name, text) != 0};
}

}  // namespace mirvol
