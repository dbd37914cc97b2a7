// Loading a scenario file, plain or encoded, into the scenario text, and
// starting a game on it.
//
// The text is one block of kTextSize bytes (g.ScenarioText): at most
// kMaxTextChars characters, Windows-1251, then a NUL.  Reading stops without
// a message when the text is full.
//
// Include lines ('^' and a file name up to the carriage return, blanks
// dropped) are replaced by the named file's text.  A name is looked up from
// the working folder first, then from the folder of the file that holds the
// line.  An included file whose last line has no line end gets one.  A name
// that cannot be opened, is longer than kIncludeNameSize - 1 characters,
// names a file already being read (an include cycle) or nests deeper than
// kMaxIncludeDepth files is script error 9.
#pragma once

#include <cstdint>
#include <cstdio>

namespace mirvol {

// The running counter of encoded files: it starts at the seed on the first
// byte after "ESC" and advances by the step after every byte.  The encoder
// uses the same values.
constexpr std::uint8_t kEncodingSeed = 0x4D;
constexpr std::uint8_t kEncodingStep = 0x0B;

constexpr int kIncludeNameSize = 128;  // an include name: 127 characters
constexpr int kMaxIncludeDepth = 16;   // files being read at once, nested

// Reads the file, scans the labels, reads the directives and puts ScanPos on
// the first location's '#'.  Reports its own failures in message boxes ("No
// Memory", "Error Loading", "Нет локаций", caption "Error") and answers
// false; script errors 1, 5, 6 and 9 propagate.  Any failure leaves no game:
// the text is released and the tables are empty.
bool LoadScenario(const char* fileName);

// LoadScenario, one ReadToken (the '#'), then the four pane ids.
bool StartGame(const char* fileName);

// For a game that goes on in another file: loads it as LoadScenario does.
// On success the old text is released.  On failure (false, or a script
// error, which still propagates) the old text, the tables, HelpAllowed,
// DropAllowed, GameOver, ScanPos and CurrentToken are as before, so the old
// game plays on.
bool LoadScenarioKeepingOld(const char* fileName);

// Reads one file, and the files its include lines name, into the scenario
// text at `destination`, which is moved past the characters written.  False
// when the file cannot be opened as a regular file or cannot be read.
bool ReadScenarioFile(char*& destination, const char* fileName);

// Reads the rest of an include line from `file` (just after its '^') through
// the carriage return, or to the end of the file, into `name` without blanks.
// False when the name is longer than kIncludeNameSize - 1 (it is cut).
bool ReadIncludeName(std::FILE* file, char (&name)[kIncludeNameSize]);

// Frees the scenario text; safe to repeat.  Nothing may be scanned after.
void ReleaseScenarioText();
bool HasScenarioText();

}  // namespace mirvol
