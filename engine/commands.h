// The command loop (commands.cpp) and movement (movement.cpp).
#pragma once

#include <cstdint>

namespace mirvol {

enum MoveResult { NotMoved = 0, Moved = 1, MovedWithEvents = 2 };

// Interprets one typed line (Windows-1251, NUL-terminated), word by word:
// built-in commands, actions, the rules of the items at hand (given the
// line from its beginning, so the verb is its first word), passages; "Я вас
// не понял." only when every word was refused.  Expects ScanPos at the Body
// of the player's location and leaves it at the Body of the location the
// player is in afterwards.  Script errors propagate; ScanPos is repaired to
// the player's location first.
void ExecuteCommand(const char* command);

// Takes the first line of the location at ScanPos that leads somewhere for
// `code`: a direction (2..7, empty name) or "переход" (31) with the passage
// name (compared whole).  Draws the location reached; a final one sets
// GameOver.  A continuation loads the other file with the old game kept
// until it has loaded (script error 13 when it cannot be opened; when it
// does not load, the old game goes on and the answer is NotMoved).
MoveResult GoDirection(std::uint8_t code, const char* name);

// GoDirection, then the events ("событие") of the location reached, each
// run once in the order of its lines.
MoveResult MoveAndRunEvents(std::uint8_t code, const char* name);

}  // namespace mirvol
