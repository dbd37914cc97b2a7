// The label scan, item places and the lookups of items by any name.
//
// A slot here is a table row's index (0..127); the lookups answer slot + 1,
// or 0 for none, like those of the reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cp1251.h"

namespace mirvol {

struct LoadError;

inline constexpr std::string_view kCarriedPlace = "#inve";
inline constexpr std::string_view kDestroyedPlace = "#уничтожена"_cp;

// Fills the three tables from ScanPos (the start of the text) and puts
// ScanPos back.  Only the first token of each line counts; an item's place is
// the token after its first "расположение".  Labels and places are cut at
// their 31-character fields.  Script errors 1, 5 (a 129th entry of a kind)
// and 6 (a label repeated within a kind).  With `errors`, those errors are
// noted there (loader.h) and the scan reads on: the entry stays out of its
// table, an unclosed quote ends its line.
void ScanLabels(std::vector<LoadError>* errors = nullptr);

// Slot + 1 of the first item whose label or an "имя" text equals text,
// wherever it is; 0 when none or for the empty text.  The cursor and the
// current token are put back.  The names are read from the entries once
// (at the first lookup after the tables change) and looked up by hash; an
// entry whose search for "имя" meets a quote left open on its line raises
// the script error at each lookup that reaches it, as reading it would.
int FindItemByAlias(const char* text);

// As FindItemByAlias, from slot `start`, but only items lying here or
// carried (AtHand).
int FindItemHere(const char* text, int start);

// The plain searches of every entry that the two lookups above stand for:
// the reference for tests, benchmarks and the debug check of every answer.
namespace linear {
int FindItemByAlias(const char* text);
int FindItemHere(const char* text, int start);
}  // namespace linear

// What the view shows of an item, read with the names from its entry:
// whether the entry says "спрятано" and the name it is shown under (the
// token after its first "имя", else its label).  None when either search
// meets a quote left open: the view then reads the entry, and fails, as it
// always has.
struct ItemView {
    bool hidden = false;
    std::string shown;
};
const ItemView* ItemViewOf(int slot);

// Sets an item's place during play, cut at the field (the observer is told).
void SetPlace(int slot, std::string_view place);

// The item's place equals `place` exactly.
bool PlaceIs(int slot, std::string_view place);

// The item lies at CurrentLocation (never when either is empty).
bool LiesHere(int slot);

// The item lies here or is carried.
bool AtHand(int slot);

// The item a word names on a line that takes any of an item's names (an
// action's requirement and effect lines, the target of a transformation and
// of a property), as FindItemByAlias finds it, and whether it answered by
// an "имя" text rather than by its label.  Play and the checker both ask it.
struct WordItem {
    int slot = 0;         // slot + 1; 0 when none or for the empty text
    bool byName = false;
};
WordItem ItemOfWord(const char* text);

}  // namespace mirvol
