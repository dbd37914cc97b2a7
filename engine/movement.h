// Movement along the direction and passage lines of the player's location,
// into another scenario file, and the events of the location reached.
#pragma once

#include <cstdint>

namespace mirvol {

enum MoveResult { NotMoved = 0, Moved = 1, MovedWithEvents = 2 };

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
