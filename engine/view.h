// Drawing the player's location into the four panes.
#pragma once

#include <cstdint>
#include <vector>

namespace mirvol {

// ScanPos at a location's Body: sets CurrentLocation (the label, cut at the
// 31 characters of a table label so that item places compare with it) and
// fills the panes in this order: inventory, title, description, visible
// items, exits.  ScanPos unchanged.  Adds lines; never clears a pane.
void ShowLocation();

// As ShowLocation, and when the drawing is abandoned by a failure, the
// cursor is put back at the location's Body before the failure goes on, so
// that the next command starts from the player's location.
void ShowLocationKeepingCursor();

// Prints the text block after the first keyword `code` of the entry to
// MainPane, with `substitution` in place of each "предмет".  Lines are cut at
// 255 characters.
void ShowEntryText(std::uint8_t code, const char* substitution);

void ShowComment();        // the "комментарий" block; ScanPos put back

// The text blocks ShowEntryText can show: of every entry of the three
// tables, its first "описание" and its first "комментарий" block, each
// with the entry (head '#', '$' or '@', and slot), the keyword's code and
// the offset in the text just after the keyword (where the observer is told
// the block is shown).  The cursor and the token are put back.
struct TextBlock {
    char head;
    int slot;
    std::uint8_t code;
    int offset;
};
std::vector<TextBlock> TextBlocks();
void ShowVisibleItems();   // SightPane
void ShowInventory();      // InventoryPane

}  // namespace mirvol
