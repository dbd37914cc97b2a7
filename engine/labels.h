// The label scan, item places and the lookups of items by any name.
#pragma once

#include <string_view>

#include "cp1251.h"

namespace mirvol {

inline constexpr std::string_view kCarriedPlace = "#inve";
inline constexpr std::string_view kDestroyedPlace = "#уничтожена"_cp;

// Fills the three tables from ScanPos (the start of the text) and puts
// ScanPos back.  Script errors 1, 5 and 6.
void ScanLabels();

// Slot + 1 of the first item whose label or an "имя" text equals text,
// wherever it is; 0 when none.  ScanPos is put back.
int FindItemByAlias(const char* text);

// As FindItemByAlias, from slot `start`, but only items lying at
// CurrentLocation or carried.  ScanPos and CurrentToken.Text are put back.
int FindItemHere(const char* text, int start);

// Sets an item's place (cut at the field).
void SetPlace(int slot, std::string_view place);
bool PlaceIs(int slot, std::string_view place);

}  // namespace mirvol
