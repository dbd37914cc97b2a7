// The command loop and movement.
#pragma once

#include <cstdint>

namespace mirvol {

enum MoveResult { NotMoved = 0, Moved = 1, MovedWithEvents = 2 };

// Interprets one typed line (Windows-1251, NUL-terminated).  Script errors
// propagate; ScanPos is repaired to the player's location first.
void ExecuteCommand(const char* command);

// code: a direction (2..7, empty name) or "переход" (31) with the passage name.
MoveResult GoDirection(std::uint8_t code, const char* name);
MoveResult MoveAndRunEvents(std::uint8_t code, const char* name);

}  // namespace mirvol
