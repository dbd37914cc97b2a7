// Movement along the direction and passage lines of the player's location,
// into another scenario file, and the events of the location reached.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirvol {

// The six directions, in the order the list of exits shows them: the
// keyword code, the word the player types for it and the word shown.
struct Direction {
    std::uint8_t code;
    std::string_view typed;  // Windows-1251, small letters: "север"
    std::string_view shown;  // as the list of exits prints it: "Север"
};
extern const Direction kDirections[6];

// Whether a keyword code is a direction's (2..7).
bool IsDirection(std::uint8_t code);

// The word the player types for direction `code`; empty for a code that
// is no direction.
std::string_view TypedDirection(std::uint8_t code);

enum MoveResult { NotMoved = 0, Moved = 1, MovedWithEvents = 2 };

// What a move along one way of the location at ScanPos does, read from its
// lines exactly as the move reads them.  Nothing is drawn or changed.
struct Way {
    enum Kind { None, Location, Blocked, Continuation };
    Kind kind = None;           // None: no line leads anywhere ("Не пройти")
    const char* target = nullptr;  // Location: the Body of the location reached
    const char* line = nullptr;    // the keyword of the line taken
    int needed = -1;            // the item slot whose carrying was asked; -1: none
    bool otherwise = false;     // Location reached by "иначе"
    std::string file;           // Continuation: the file's name as written
    bool fileNameCut = false;   // Continuation: the name was longer than a token holds
};

// How a line locked by "нужно" an item is read: as the game stands, or as
// if the item were carried (Open) or not (Closed).
enum class Lock { AsPlayed, Open, Closed };

// The way for `code` (a direction, or "переход" with the passage name) out
// of the location at ScanPos, which is put back.  A faulty line raises the
// script error the move would raise.
Way ReadWay(std::uint8_t code, const char* name, Lock lock = Lock::AsPlayed);

// Every way out of a location, as the player can take them: each direction
// and each passage name, with where it leads when the item it needs is
// carried (open) and when it is not (closed; equal to open for an unlocked
// way).  A way whose line holds a script error is left out.
struct WayOut {
    std::uint8_t code = 0;      // the direction's keyword code, or "переход"'s
    std::string name;           // the passage name; empty for a direction
    Way open;
    Way closed;
    bool hidden = false;        // left out of the list of exits
};
std::vector<WayOut> WaysOut(int locationSlot);

// Takes the first line of the location at ScanPos that leads somewhere for
// `code`: a direction (2..7, empty name) or "переход" (31) with the passage
// name (compared whole).  Draws the location reached; a final one sets
// GameOver.  A continuation loads the other file (looked up as
// FindContinuationFile says) with the old game kept until it has loaded
// (script error 13 when there is no such file; when it does not load, the
// old game goes on and the answer is NotMoved).
MoveResult GoDirection(std::uint8_t code, const char* name);

// GoDirection, then the events ("событие") of the location reached, each
// run once in the order of its lines.
MoveResult MoveAndRunEvents(std::uint8_t code, const char* name);

}  // namespace mirvol
