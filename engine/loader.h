// Loading a scenario file, plain or encoded, into the scenario text, and
// starting a game on it.
#pragma once

#include <cstdint>

namespace mirvol {

// The running counter of encoded files: it starts at the seed on the first
// byte after "ESC" and advances by the step after every byte.  The encoder
// uses the same values.
constexpr std::uint8_t kEncodingSeed = 0x4D;
constexpr std::uint8_t kEncodingStep = 0x0B;

// Reads the file, scans the labels, reads the directives and puts ScanPos on
// the first location's '#'.  Reports its own failures in message boxes and
// answers false; script errors propagate.
bool LoadScenario(const char* fileName);

// LoadScenario, one ReadToken (the '#'), then the four pane ids.
bool StartGame(const char* fileName);

// Frees the scenario text; safe to repeat.  Nothing may be scanned after.
void ReleaseScenarioText();
bool HasScenarioText();

}  // namespace mirvol
