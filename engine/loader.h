// Loading a scenario file, plain or encoded, into the scenario text, and
// starting a game on it.
//
// The text is one block of kTextSize bytes (g.ScenarioText): at most
// kMaxTextChars characters, Windows-1251, then a NUL.  Reading stops when
// the text is full; where it stopped and how much was left out is noted in
// g.Sources.cut, and the load says so in a box (caption "Warning") located
// at the cut, before the text is scanned.
//
// Include lines (includes.h) are replaced by the named file's text.  An
// included file whose last line has no line end gets one.  A name that is
// unusable or names no file, a file already being read (an include cycle)
// and nesting deeper than kMaxIncludeDepth files are script error 9.
// Encoded files (encoding.h) are decoded as they are read.
#pragma once

#include <string>

#include "engine/encoding.h"
#include "engine/sourcemap.h"
#include "engine/includes.h"

namespace mirvol {

// Reads the file, scans the labels, reads the directives and puts ScanPos on
// the first location's '#'.  Reports its own failures in message boxes ("No
// Memory", "Error Loading", "Нет локаций", caption "Error") and answers
// false; script errors 1, 5, 6 and 9 propagate.  Any failure leaves no game:
// the text is released and the tables are empty.
// `gameFolder` is where the game's relative include and continuation names
// are looked up first (includes.h); empty for the working folder.  It is kept
// in g.LookupFolder for the continuations of the game.
bool LoadScenario(const char* fileName, const std::filesystem::path& gameFolder = {});

// The box's text for a cut (Windows-1251): the limit and how many
// characters were left out.
std::string TextCutMessage(const TextCut& cut);

// LoadScenario, one ReadToken (the '#'), then the four pane ids.
bool StartGame(const char* fileName, const std::filesystem::path& gameFolder = {});

// For a game that goes on in another file: loads it as LoadScenario does,
// from the same game folder.
// On success the old text is released.  On failure (false, or a script
// error, which still propagates) the old text, the tables, HelpAllowed,
// DropAllowed, GameOver, ScanPos and CurrentToken are as before, so the old
// game plays on.
bool LoadScenarioKeepingOld(const char* fileName);

// Reads one file, and the files its include lines name, into the scenario
// text at `destination`, which is moved past the characters written, and
// notes where they came from in g.Sources (begun afresh when `destination`
// is the start of the text).  False
// when the file cannot be opened as a regular file or cannot be read.
bool ReadScenarioFile(char*& destination, const char* fileName);

// Frees the scenario text; safe to repeat.  Nothing may be scanned after.
void ReleaseScenarioText();
bool HasScenarioText();

}  // namespace mirvol
