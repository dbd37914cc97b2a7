#include "engine/view.h"

#include <cstring>
#include <string_view>

#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/movement.h"
#include "engine/observer.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/state.h"

namespace mirvol {

namespace {

// One printed line, cut at kLineSize - 1 characters.
class Line {
public:
    void Append(const char* text) {
        while (*text && length_ < kLineSize - 1) text_[length_++] = *text++;
        text_[length_] = '\0';
    }
    bool Empty() const { return length_ == 0; }
    std::string_view View() const { return {text_, static_cast<std::size_t>(length_)}; }

private:
    char text_[kLineSize] = {};
    int length_ = 0;
};

// Prints a text upper-cased; the text is copied, not changed.
void PrintUpper(int pane, const char* text) {
    char upper[kTokenSize];
    CopyField(upper, kTokenSize, text);
    ToUpper(upper);
    Print(pane, upper);
}

// The text after the first "имя" of the entry at ScanPos, else `name`.
// Moves ScanPos.
void PrintShownName(int pane, const char* name) {
    if (FindInEntry(kw::Name)) {
        ReadToken();
        Print(pane, T().Text);
    } else {
        Print(pane, name);
    }
}

// Ends a line of a text block.
bool EndsBlockLine() {
    return AtEndOfLine() || AtEndOfText() || IsKeyword(kw::End) || AtEntryHead() || IsNoToken();
}

void ShowExits(const char* entry) {
    Print(g.ExitsPane, "ВЫХОДЫ"_cp);
    for (const Direction& d : kDirections) {
        g.ScanPos = entry;
        if (FindInEntry(d.code) && !LineHas(kw::Hidden)) Print(g.ExitsPane, d.shown);
    }
    g.ScanPos = entry;
    while (FindInEntry(kw::Passage)) {
        ReadToken();
        if (AtEndOfLine() || T().Text[0] == '\0') continue;
        char name[kTokenSize];
        CopyField(name, kTokenSize, T().Text);
        if (!LineHas(kw::Hidden)) Print(g.ExitsPane, name);
    }
    g.ScanPos = entry;
}

// Lists in `pane`, by the name it is shown under, each item in sight
// (`here`: lying here and not hidden) or carried (hidden or not); false
// when none is.  ScanPos is put back.  What an entry holds comes from the
// item index, read once; the last entry the listing reads is read here
// all the same, so that the current token is left as reading every entry
// leaves it, and an entry the index cannot answer for is read, and fails,
// as it always was.
bool ListItems(int pane, bool here) {
    const CursorKeeper keeper;
    const auto placed = [here](int slot) { return here ? LiesHere(slot) : PlaceIs(slot, kCarriedPlace); };
    int last = -1;  // the last entry read
    for (int i = 0; i < kTableSlots && g.ItemTable[i].Name[0]; ++i)
        if (placed(i)) last = i;
    bool any = false;
    for (int i = 0; i <= last; ++i) {
        if (!placed(i)) continue;
        const ItemView* view = i == last ? nullptr : ItemViewOf(i);
        if (view) {
            if (here && view->hidden) continue;
            Print(pane, view->shown);
        } else {
            g.ScanPos = g.ItemTable[i].Body;
            if (here && EntryHas(kw::Hidden)) continue;
            PrintShownName(pane, g.ItemTable[i].Name);
        }
        any = true;
    }
    return any;
}

}  // namespace

void ShowLocation() {
    ShowInventory();
    const char* entry = g.ScanPos;
    ReadToken();
    char label[kTokenSize];
    CopyField(label, kTokenSize, T().Text);
    // Cut like the labels in the tables, so that places compare with it.
    CopyField(g.CurrentLocation, kLabelSize, label);
    if (g.Observer) g.Observer->LocationShown();

    if (FindInEntry(kw::Name)) {
        ReadToken();
        PrintUpper(g.MainPane, T().Text);
    } else {
        PrintUpper(g.MainPane, label);
    }

    g.ScanPos = entry;
    ShowEntryText(kw::Description, "");
    g.ScanPos = entry;
    ShowVisibleItems();
    ShowExits(entry);
}

void ShowLocationKeepingCursor() {
    const char* const resting = g.ScanPos;
    try {
        ShowLocation();
    } catch (...) {
        g.ScanPos = resting;
        throw;
    }
}

void ShowEntryText(std::uint8_t code, const char* substitution) {
    if (!FindInEntry(code)) return;
    if (g.Observer) g.Observer->TextShown();
    ReadToken();  // the rest of the keyword's line starts after this token
    do {
        Line line;
        ReadToken();
        while (!EndsBlockLine()) {
            line.Append(IsKeyword(kw::Object) ? substitution : T().Text);
            ReadToken();
        }
        if (!line.Empty()) Print(g.MainPane, line.View());
    } while (AtEndOfLine());
}

void ShowComment() {
    const CursorKeeper keeper;
    ShowEntryText(kw::Comment, "");
}

void ShowVisibleItems() {
    Print(g.SightPane, "ЧТО МЫ ВИДИМ"_cp);
    if (!ListItems(g.SightPane, true)) Print(g.SightPane, "ничего"_cp);
}

void ShowInventory() {
    Print(g.InventoryPane, "ИНВЕНТАРЬ"_cp);
    if (!ListItems(g.InventoryPane, false)) Print(g.InventoryPane, "У вас ничего нет."_cp);
}

std::vector<TextBlock> TextBlocks() {
    const ReadingKeeper keeper;
    std::vector<TextBlock> blocks;
    const auto add = [&blocks](char head, int slot, const char* body) {
        for (const std::uint8_t code : {kw::Description, kw::Comment}) {
            g.ScanPos = body;
            try {
                if (FindInEntry(code))
                    blocks.push_back({head, slot, code, static_cast<int>(g.ScanPos - g.ScenarioText.get())});
            } catch (const ScriptFailure&) {
                // a text that cannot be read before the block: play never shows it
            }
        }
    };
    for (int i = 0; i < kTableSlots && g.LocationTable[i].Name[0]; ++i) add('#', i, g.LocationTable[i].Body);
    for (int i = 0; i < kTableSlots && g.ItemTable[i].Name[0]; ++i) add('$', i, g.ItemTable[i].Body);
    for (int i = 0; i < kTableSlots && g.ActionTable[i].Name[0]; ++i) add('@', i, g.ActionTable[i].Body);
    return blocks;
}

}  // namespace mirvol
