#include "engine/places.h"

#include <string>

#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/lookup.h"
#include "engine/reader.h"
#include "engine/state.h"

namespace mirvol {

namespace {

// A place as the item table keeps it: cut at the field.
std::string_view Kept(std::string_view place) {
    return place.substr(0, place.size() < kLabelSize - 1 ? place.size() : kLabelSize - 1);
}

// Whether a line of some item's entry names `place` as ScanLabels and the
// rules read it: the token after "расположение", or after the item of an
// "появляется" line that goes on.
bool NamedInItems(std::string_view place) {
    const ReadingKeeper keeper;
    for (int i = 0; i < kTableSlots && g.ItemTable[i].Name[0]; ++i) {
        g.ScanPos = g.ItemTable[i].Body;
        if (FindInEntry(kw::Placement)) {
            ReadToken();
            if (Kept(g.CurrentToken.Text) == place) return true;
        }
        g.ScanPos = g.ItemTable[i].Body;
        while (FindInEntry(kw::Appears)) {
            ReadToken();  // the item
            if (!FindItemIndex(g.CurrentToken.Text)) {
                if (EndsEntry()) break;
                continue;
            }
            ReadToken();
            if (!AtEndOfLine() && !EndsEntry() && Kept(g.CurrentToken.Text) == place) return true;
        }
    }
    return false;
}

}  // namespace

bool ItemPlaceCanBe(int slot, std::string_view place) {
    if (slot < 0 || slot >= kTableSlots || !g.ItemTable[slot].Name[0]) return false;
    if (place.empty() || place == kCarriedPlace || place == kDestroyedPlace) return true;
    if (place.size() >= kLabelSize || place.find('\0') != std::string_view::npos) return false;
    const std::string label(place);
    if (LocationBody(label.c_str())) return true;
    return NamedInItems(place);
}

}  // namespace mirvol
