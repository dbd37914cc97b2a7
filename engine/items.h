// The built-in item commands and the vocabulary listing.  Each expects and
// leaves ScanPos at the current location's Body.  The item a word names is
// always the first item at hand answering to it (FindItemHere from slot 0).
#pragma once

namespace mirvol {

// "взять": the item must lie here; one with "поднимается" becomes carried
// ("Сделано."), another gets "НЕ МОГУ."; both redraw the item panes.  No
// such item here: "Чего-то не хватает.", nothing redrawn.  A word longer than
// 63 characters names nothing.
void TakeItem(const char* word);

// "бросить": as TakeItem for a carried item, which goes to CurrentLocation.
void DropItem(const char* word);

// "осмотреть": the item's label in capitals and its description block, or
// "НЕ МОГУ." when no item at hand answers to the word.
void ExamineItem(const char* word);

// "Примерный словарь", the built-in words, then (unless "nohelp") the first
// "действие" word of every item and the label of every action.
void ShowVocabulary();

}  // namespace mirvol
