// The command loop: one typed line, word by word.
#pragma once

#include <cstdint>

namespace mirvol {

// Interprets one typed line (Windows-1251, NUL-terminated), word by word:
// built-in commands, actions, the rules of the items at hand (given the
// line from its beginning, so the verb is its first word), passages; "Я вас
// не понял." only when every word was refused.  Expects ScanPos at the Body
// of the player's location and leaves it at the Body of the location the
// player is in afterwards.  Script errors propagate; ScanPos is repaired to
// the player's location first.
void ExecuteCommand(const char* command);

// Whether a typed word of keyword `code` is answered by a built-in command
// before any action sees it: the directions, "изучить", "выход",
// "смотреть", "инвентарь", "помощь", and "взять" and "бросить" unless the
// scenario forbids them ("nodrop").
bool IsBuiltInCommand(std::uint8_t code);

}  // namespace mirvol
