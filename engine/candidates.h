// The commands worth trying in the game's state now, made from the
// scenario's own words: what a player who knew the whole text could type.
//
//  - the directions that the player's location has lines for;
//  - every passage word of the location;
//  - "взять" each item lying here and, on request, "бросить" each carried
//    item (only where the scenario allows taking and dropping);
//  - "осмотреть" each item at hand;
//  - every action that can be typed, alone and with each item at hand (only
//    alone when its entry never says "предмет" and starts no other action:
//    the item's word then changes nothing);
//  - every verb of an item's rules with that item, while it is at hand.
//
// An item is named by the first of its label and "имя" texts that a typed
// line reads as one word and that the game resolves to that item here.
#pragma once

#include <string>
#include <vector>

namespace mirvol {

struct Candidate {
    enum Kind : unsigned char { kMove, kTake, kDrop, kExamine, kAction, kItemRule };
    Kind kind;
    int item = -1;        // the item slot named, or -1
    int line = -1;        // a move: the offset in the text of its first line
    std::string command;  // Windows-1251, as typed
};

// The candidates in the state now, into `out` (emptied first).  The state,
// the cursor and the current token's text are left as they were.
void CandidateCommands(bool drops, std::vector<Candidate>& out);

// Whether the item's entry has rules ("действие" lines).
bool ItemHasRules(int slot);

// Whether the player stands in a final location (its entry says "выход").
bool AtFinalLocation();

}  // namespace mirvol
