// The places the game loaded can put an item in, for checking a state that
// came from outside (a save file) against the game.
#pragma once

#include <string_view>

namespace mirvol {

// Whether the game loaded could ever put item `slot` at `place`: no place,
// carried, destroyed, a location's label, or a place that an item's
// "расположение" or a rule's "появляется" line of the text names (a rule
// or a transformation can bring any item there).  Keeps the cursor and the
// current token as they were.
bool ItemPlaceCanBe(int slot, std::string_view place);

}  // namespace mirvol
