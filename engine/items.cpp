#include "engine/items.h"

#include <cstring>
#include <string_view>

#include "engine/cp1251.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "engine/view.h"

namespace mirvol {

namespace {

// The item at hand that the word names: the first match only; 0 when none.
// A word longer than the holder names nothing (it is never cut into a
// shorter name).
int NamedItem(const char* word) {
    if (!word || std::strlen(word) >= kWordSize) return 0;
    char holder[kWordSize];
    CopyField(holder, kWordSize, word);
    return FindItemHere(holder, 0);
}

// Whether the item's entry says it can be picked up.  Moves ScanPos.
bool Takeable(int slot) {
    g.ScanPos = g.ItemTable[slot].Body;
    return EntryHas(kw::Takeable);
}

// Take (the item must lie here; it goes to the inventory) or drop (it must
// be carried; it goes here).  Only an item that can be picked up moves.
void MoveItem(const char* word, bool taking) {
    const int found = NamedItem(word);
    const bool inPlace = found && (taking ? LiesHere(found - 1) : PlaceIs(found - 1, kCarriedPlace));
    if (!inPlace) {
        SayMissing();
        return;
    }
    const int slot = found - 1;
    {
        const CursorKeeper keeper;
        if (Takeable(slot)) {
            SetPlace(slot, taking ? kCarriedPlace : std::string_view(g.CurrentLocation));
            SayDone();
        } else {
            SayCannot();
        }
    }
    ShowVisibleItems();
    ShowInventory();
}

}  // namespace

void TakeItem(const char* word) { MoveItem(word, true); }
void DropItem(const char* word) { MoveItem(word, false); }

void ExamineItem(const char* word) {
    const CursorKeeper keeper;
    const int found = FindItemHere(word, 0);
    if (!found) {
        SayCannot();
        return;
    }
    const ItemRow& row = g.ItemTable[found - 1];
    g.ScanPos = row.Body;
    char title[kLabelSize];
    CopyField(title, kLabelSize, row.Name);
    ToUpper(title);
    Print(g.MainPane, title);
    ShowEntryText(kw::Description, "");
}

void ShowVocabulary() {
    Print(g.MainPane, "Примерный словарь"_cp);
    for (int row = kFirstVocabularyRow; KeywordTable[row].code != kw::TableEnd; ++row)
        Print(g.MainPane, KeywordTable[row].word);
    if (!g.HelpAllowed) return;

    {
        const CursorKeeper keeper;
        for (int i = 0; i < kTableSlots && g.ItemTable[i].Name[0]; ++i) {
            g.ScanPos = g.ItemTable[i].Body;
            if (FindInEntry(kw::Action)) {
                ReadToken();
                Print(g.MainPane, g.CurrentToken.Text);
            }
        }
    }
    for (int i = 0; i < kTableSlots && g.ActionTable[i].Name[0]; ++i)
        Print(g.MainPane, g.ActionTable[i].Name);
}

}  // namespace mirvol
