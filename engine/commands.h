// The command loop: one typed line, word by word.
#pragma once

namespace mirvol {

// Interprets one typed line (Windows-1251, NUL-terminated), word by word:
// built-in commands, actions, the rules of the items at hand (given the
// line from its beginning, so the verb is its first word), passages; "Я вас
// не понял." only when every word was refused.  Expects ScanPos at the Body
// of the player's location and leaves it at the Body of the location the
// player is in afterwards.  Script errors propagate; ScanPos is repaired to
// the player's location first.
void ExecuteCommand(const char* command);

}  // namespace mirvol
