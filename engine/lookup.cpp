/*
 * Answers keyword and label lookups through open-addressing hash indexes over the fixed keyword
 * table and the three label tables, with plain linear searches kept beside them as the reference.
 * A label index holds, per bucket, a Name's hash and its slot + 1; ReindexTables rebuilds it, and
 * CatchUp extends it as the run of used slots from slot 0 grows. In debug builds each indexed
 * answer is compared with the linear one, and any disagreement aborts. Keys come from MakeKey,
 * which carries the text, its length and its hash.
 */
#include "engine/lookup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/keywords.h"
#include "engine/reader.h"
#include "engine/state.h"

namespace mirvol {

namespace {

// The low bits of a hash pick the bucket, and the same mask wraps the probe back to bucket 0.
constexpr std::uint32_t kBucketMask = kIndexBuckets - 1;
static_assert((kIndexBuckets & kBucketMask) == 0, "the bucket count must be a power of two");
// With at least half the buckets always empty, every probe loop below meets an empty bucket and
// ends.
static_assert(kIndexBuckets >= 2 * kTableSlots, "an index is at most half full");

// FNV-1a over the bytes.
std::uint32_t HashOf(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// The Item case breaks to the return after the switch, so every path returns a row's Name.
const char* NameAt(LabelKind kind, int slot) {
    switch (kind) {
    case LabelKind::Location: return g.LocationTable[slot].Name;
    case LabelKind::Action: return g.ActionTable[slot].Name;
    case LabelKind::Item: break;
    }
    return g.ItemTable[slot].Name;
}

LabelIndex& IndexOf(LabelKind kind) {
    switch (kind) {
    case LabelKind::Location: return g.LocationIndex;
    case LabelKind::Action: return g.ActionIndex;
    case LabelKind::Item: break;
    }
    return g.ItemIndex;
}

// Adds a used slot; a Name already indexed keeps its lowest slot.
void Insert(LabelKind kind, LabelIndex& index, int slot) {
    const char* name = NameAt(kind, slot);
    const std::uint32_t h = HashOf(name);
    std::uint32_t b = h & kBucketMask;
    for (; index.Slot[b] != 0; b = (b + 1) & kBucketMask) {
        const int other = index.Slot[b] - 1;
        if (index.Hash[b] == h && std::strcmp(NameAt(kind, other), name) == 0) {
            if (slot < other) index.Slot[b] = static_cast<std::uint8_t>(slot + 1);
            return;
        }
    }
    index.Hash[b] = h;
    index.Slot[b] = static_cast<std::uint8_t>(slot + 1);
}

// Indexes the used slots that joined the run from slot 0.
void CatchUp(LabelKind kind, LabelIndex& index) {
    // Run counts the used slots from slot 0 up to the first empty Name; slots past that gap are
    // indexed only by ReindexTables.
    while (index.Run < kTableSlots && NameAt(kind, index.Run)[0] != '\0') {
        Insert(kind, index, index.Run);
        ++index.Run;
    }
}

int IndexedLabel(LabelKind kind, const LookupKey& key, bool firstRunOnly) {
    if (key.length == 0) return 0;
    // A key as long as the field or longer is cut the way stored Names are, then looked up again
    // with the cut text's own hash, since the full text's hash would not match.
    if (key.length >= kLabelSize) {
        char cut[kLabelSize];
        CopyField(cut, kLabelSize, key.text);
        return IndexedLabel(kind, MakeKey(cut), firstRunOnly);
    }
    LabelIndex& index = IndexOf(kind);
    CatchUp(kind, index);
    for (std::uint32_t b = key.hash & kBucketMask; index.Slot[b] != 0; b = (b + 1) & kBucketMask) {
        const int slot = index.Slot[b] - 1;
        if (index.Hash[b] == key.hash && std::strcmp(NameAt(kind, slot), key.text) == 0)
            return firstRunOnly && slot >= index.Run ? 0 : slot + 1;
    }
    return 0;
}

// The keyword index: row + 1 per bucket, built once from the fixed table.
constexpr int kKeywordBuckets = 128;
static_assert(kKeywordBuckets >= 2 * kKeywordCount, "the keyword index is at most half full");

struct KeywordIndex {
    std::uint32_t hash[kKeywordBuckets]{};
    std::uint8_t row[kKeywordBuckets]{};

    // Rows are inserted in table order and a word already present is skipped, so the first row of
    // a repeated word answers, as in linear::KeywordCode.
    KeywordIndex() {
        for (int r = 0; r < kKeywordCount; ++r) {
            const std::string_view word = KeywordTable[r].word;
            const std::uint32_t h = HashOf(word);
            std::uint32_t b = h & (kKeywordBuckets - 1);
            bool seen = false;
            for (; row[b] != 0; b = (b + 1) & (kKeywordBuckets - 1))
                seen = seen || KeywordTable[row[b] - 1].word == word;
            if (seen) continue;  // the first row of a word answers
            hash[b] = h;
            row[b] = static_cast<std::uint8_t>(r + 1);
        }
    }
};

std::uint8_t IndexedKeyword(const LookupKey& key) {
    // Built once, on the first keyword lookup.
    static const KeywordIndex index;
    const std::string_view text(key.text, static_cast<std::size_t>(key.length));
    for (std::uint32_t b = key.hash & (kKeywordBuckets - 1); index.row[b] != 0;
         b = (b + 1) & (kKeywordBuckets - 1)) {
        const Keyword& k = KeywordTable[index.row[b] - 1];
        if (index.hash[b] == key.hash && k.word == text) return k.code;
    }
    return 0;
}

#ifndef NDEBUG
[[noreturn]] void IndexOutOfStep(const char* what, const char* text) {
    std::fprintf(stderr,
                 "mirvol: the %s index disagrees with its table for \"%s\"; "
                 "a table was written without ClearTables/ReindexTables\n",
                 what, text);
    std::abort();
}
#endif

}  // namespace

// A null text makes the empty key, which every label lookup answers with 0.
LookupKey MakeKey(const char* text) {
    const std::string_view s = text ? text : "";
    return {s.data(), static_cast<int>(s.size()), HashOf(s)};
}

std::uint8_t KeywordCode(const LookupKey& key) {
    const std::uint8_t code = IndexedKeyword(key);
#ifndef NDEBUG
    if (code != linear::KeywordCode(key.text)) IndexOutOfStep("keyword", key.text);
#endif
    return code;
}

int FindLabel(LabelKind kind, const LookupKey& key, bool firstRunOnly) {
    const int slot = IndexedLabel(kind, key, firstRunOnly);
#ifndef NDEBUG
    if (slot != linear::FindLabel(kind, key.text, firstRunOnly)) IndexOutOfStep("label", key.text);
#endif
    return slot;
}

void ClearIndexes() {
    g.LocationIndex = LabelIndex{};
    g.ActionIndex = LabelIndex{};
    g.ItemIndex = LabelIndex{};
    // Dropping ItemNames makes the next item lookup read the names from the entries again.
    g.ItemNames.reset();
}

// Every used slot is inserted, gaps included, in rising order; CatchUp then sets Run to the first
// empty slot.
void ReindexTables() {
    ClearIndexes();
    for (LabelKind kind : {LabelKind::Location, LabelKind::Action, LabelKind::Item}) {
        LabelIndex& index = IndexOf(kind);
        for (int slot = 0; slot < kTableSlots; ++slot)
            if (NameAt(kind, slot)[0] != '\0') Insert(kind, index, slot);
        CatchUp(kind, index);
    }
}

namespace linear {

std::uint8_t KeywordCode(const char* folded) {
    // The scan ends at the kw::TableEnd row and answers the first row whose word equals the folded
    // text.
    for (const Keyword* k = KeywordTable; k->code != kw::TableEnd; ++k)
        if (k->word == folded) return k->code;
    return 0;
}

int FindLabel(LabelKind kind, const char* name, bool firstRunOnly) {
    // Null or empty names answer 0; the name is cut to the field before comparing, like the stored
    // Names.
    if (!name || !*name) return 0;
    char cut[kLabelSize];
    CopyField(cut, kLabelSize, name);
    for (int slot = 0; slot < kTableSlots; ++slot) {
        const char* row = NameAt(kind, slot);
        if (row[0] == '\0') {
            if (firstRunOnly) return 0;
            continue;
        }
        if (std::strcmp(row, cut) == 0) return slot + 1;
    }
    return 0;
}

}  // namespace linear

}  // namespace mirvol
