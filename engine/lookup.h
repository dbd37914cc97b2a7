// Constant-time answers for the reader's lookups.
//
// Every word the reader reads is looked up in the keyword table and in the
// three entry tables, and one command reads thousands of words, so each
// table has a small open-addressing hash index: the keyword index is built
// once, the label indexes live in g next to the tables.
//
// How a label index stays in step with its table: the engine writes Names
// only by ClearTables and then filling a table from slot 0 upward (the
// label scan).  ClearTables empties the indexes with the tables; before it
// answers, a lookup indexes the used slots that joined the unbroken run from
// slot 0 since it last looked (one byte test when nothing joined).  A Name
// stored after a free slot, or changed in place, is not seen until
// ReindexTables(): code that lays out tables by hand (tests) calls it.
// Debug builds check every answer against the plain search (linear:: below)
// and stop the program when they differ.
#pragma once

#include <cstdint>

namespace mirvol {

enum class LabelKind { Location, Action, Item };

// A text prepared once for several lookups.
struct LookupKey {
    const char* text;      // NUL-terminated; must outlive the key
    int length;
    std::uint32_t hash;
};

LookupKey MakeKey(const char* text);

// The code of the first keyword row equal to the text (already folded), or
// 0; the end marker is never matched.
std::uint8_t KeywordCode(const LookupKey& key);

// Slot + 1 of the first row of the table whose Name equals the text, or 0.
// firstRunOnly: only rows before the table's first free slot count (the
// item lookup and LocationBody); otherwise all 128 rows do.  The empty text
// finds nothing.  A text longer than a Name is compared by its first
// kLabelSize - 1 characters: the label scan cuts labels so, and a word in
// the text must still name the entry whose label it is.
int FindLabel(LabelKind kind, const LookupKey& key, bool firstRunOnly);

// Empties the three label indexes (ClearTables does it).
void ClearIndexes();

// Rebuilds the three label indexes from the tables as they stand.
void ReindexTables();

// The plain searches the indexes stand for: the reference for tests,
// benchmarks and the debug check.  Same arguments and answers as above.
namespace linear {
std::uint8_t KeywordCode(const char* folded);
int FindLabel(LabelKind kind, const char* name, bool firstRunOnly);
}  // namespace linear

}  // namespace mirvol
