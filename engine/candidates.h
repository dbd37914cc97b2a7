// The commands worth trying in the game's state now, made from the
// scenario's own words: what a player who knew the whole text could type.
//
//  - the directions that the player's location has lines for;
//  - every passage word of the location;
//  - "взять" each item lying here and, on request, "бросить" each carried
//    item (only where the scenario allows taking and dropping);
//  - "осмотреть" each item at hand;
//  - every action that can be typed, alone and with each item at hand: only
//    alone when its entry never says "предмет" and starts no other action
//    (the item's word then changes nothing), alone and with one item when
//    the word is only shown in its texts (every item would change the same);
//  - every verb of an item's rules with that item, while it is at hand.
//
// An item is named by the first of its label and "имя" texts that a typed
// line reads as one word and that the game resolves to that item here.
#pragma once

#include <memory>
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

// The words of the texts played that candidates are made of (each item's
// typeable names and verbs, the actions that can be typed, each location's
// ways), read once per text and kept by whoever asks again and again.  The
// texts must stay alive and unchanged while it is used (StateKeys keeps
// them).
class CandidateWords {
public:
    CandidateWords();
    ~CandidateWords();
    CandidateWords(const CandidateWords&) = delete;
    CandidateWords& operator=(const CandidateWords&) = delete;

    struct Text;
    Text& Of(const char* text);  // the words of that text block, read when first asked

private:
    std::vector<std::unique_ptr<Text>> texts_;
};

// The candidates in the state now, into `out` (emptied first).  The state,
// the cursor and the current token's text are left as they were.  With
// `words`, what does not change between states is read from there.
// `everyObject`: every action with every item at hand, none left out (to
// show that leaving them out changes nothing).
void CandidateCommands(bool drops, std::vector<Candidate>& out, CandidateWords* words = nullptr,
                       bool everyObject = false);

// Whether the item's entry has rules ("действие" lines).
bool ItemHasRules(int slot);

// Whether the player stands in a final location (its entry says "выход").
bool AtFinalLocation();

}  // namespace mirvol
