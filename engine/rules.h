// An item's own verbs: the rule lines of an item entry.
#pragma once

namespace mirvol {

// Applies the rules of the item in `slot` (0-based) for the verb read first
// from verbText (a verb longer than 63 characters names none).  1: handled;
// 0: not this item's business, nothing changed.  ScanPos is at the resting
// position on entry and on return (after a "переход": the reached location's
// Body; a location marked "выход" closes the game window at once).
int ItemUse(int slot, const char* verbText);

// Where the item's rules take the player: the Body of the location its first
// "переход" line names, or nullptr without such a line.  A line that names
// no location is script error 7.  ScanPos is put back.
const char* ItemPassage(int slot);

}  // namespace mirvol
