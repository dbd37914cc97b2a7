// An item's own verbs.  The rule lines of an item entry ("действие",
// "нужно", "появляется", "комментарий", "превращается", "исчезает",
// "переход") may stand anywhere in the entry, and every one of them belongs
// to every verb of the item.
#include "engine/rules.h"

#include <cstring>

#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/observer.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "engine/view.h"

namespace mirvol {

namespace {

void ToBody(int slot) { g.ScanPos = g.ItemTable[slot].Body; }

// "иметь": only while carried; otherwise carried or lying here.
bool Available(int slot) {
    ToBody(slot);
    return EntryHas(kw::Have) ? PlaceIs(slot, kCarriedPlace) : AtHand(slot);
}

// The last "использовать" line names the only location where the rules
// apply; without one they apply everywhere.
bool AllowedHere(int slot) {
    ToBody(slot);
    bool restricted = false;
    char last[kTokenSize] = "";
    while (FindInEntry(kw::UseAt)) {
        ReadToken();
        restricted = true;
        CopyField(last, kTokenSize, g.CurrentToken.Text);
        if (EndsEntry()) break;
    }
    return !restricted || std::strcmp(last, g.CurrentLocation) == 0;
}

// The first word of verbText into `verb`.  False for an empty text and for a
// word longer than the holder, which names no verb.
bool ReadVerb(const char* verbText, char (&verb)[kWordSize]) {
    g.ScanPos = verbText;
    ReadToken();
    if (AtEndOfText() || !g.CurrentToken.Text[0]) return false;
    if (std::strlen(g.CurrentToken.Text) >= sizeof verb) return false;
    CopyField(verb, kWordSize, g.CurrentToken.Text);
    return true;
}

bool HasVerb(int slot, const char* verb) {
    ToBody(slot);
    while (FindInEntry(kw::Action)) {
        ReadToken();
        if (std::strcmp(g.CurrentToken.Text, verb) == 0) return true;
        if (EndsEntry()) break;
    }
    return false;
}

// The item labelled exactly as the token just read; script error 0 when
// there is none.
int NamedItem() {
    const int item = FindItemIndex(g.CurrentToken.Text);
    if (!item) ScriptError(err::Syntax);
    return item - 1;
}

// Every "нужно" item is carried or lies here.
bool NeedsMet(int slot) {
    ToBody(slot);
    while (FindInEntry(kw::Needed)) {
        ReadToken();
        if (!AtHand(NamedItem())) return false;
    }
    return true;
}

// "появляется" label [place]: the item goes to the place, or is carried
// when the label ends the line.  A label that names no item is passed over.
void BringInItems(int slot) {
    ToBody(slot);
    while (FindInEntry(kw::Appears)) {
        ReadToken();
        const int item = FindItemIndex(g.CurrentToken.Text);
        if (!item) {
            if (EndsEntry()) break;
            continue;
        }
        ReadToken();
        if (AtEndOfLine() || EndsEntry())
            SetPlace(item - 1, kCarriedPlace);
        else
            SetPlace(item - 1, g.CurrentToken.Text);
    }
}

// The first "превращается" line: the other item takes this one's place;
// with "исчезает" this one is destroyed.
void TransformItem(int slot) {
    ToBody(slot);
    if (!FindInEntry(kw::Transform)) return;
    ReadToken();
    const int other = NamedItem();
    char place[kLabelSize];
    CopyField(place, kLabelSize, g.ItemTable[slot].Place);
    SetPlace(other, place);
    SayDone();
    ToBody(slot);
    if (EntryHas(kw::Vanishes)) SetPlace(slot, kDestroyedPlace);
}

// The first "переход" line takes the player to its location: answers that
// location's Body, or nullptr without such a line.
const char* TakePassage(int slot) {
    const char* body = ItemPassage(slot);
    if (!body) return nullptr;
    g.ScanPos = body;
    ShowLocation();
    if (EntryHas(kw::Exit)) CloseGameWindow();
    return body;
}

}  // namespace

const char* ItemPassage(int slot) {
    const CursorKeeper keeper;
    ToBody(slot);
    if (!FindInEntry(kw::Passage)) return nullptr;
    ReadToken();
    const char* body = LocationBody(g.CurrentToken.Text);
    if (!body) ScriptError(err::UndefinedLabel);
    return body;
}

int ItemUse(int slot, const char* verbText) {
    const char* const resting = g.ScanPos;
    char verb[kWordSize];
    const bool applies = slot >= 0 && slot < kTableSlots && g.ItemTable[slot].Name[0] &&
                         Available(slot) && AllowedHere(slot) && ReadVerb(verbText, verb) &&
                         HasVerb(slot, verb) && NeedsMet(slot);
    if (!applies) {
        g.ScanPos = resting;
        return 0;
    }
    if (g.Observer) g.Observer->ItemRuleUsed(slot);
    BringInItems(slot);
    ToBody(slot);
    ShowComment();
    TransformItem(slot);
    const char* reached = TakePassage(slot);
    g.ScanPos = reached ? reached : resting;
    return 1;
}

}  // namespace mirvol
