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

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A script error met while loading, as a value: its code (errors.h), where
// it stands and, for a repeated label, the label as written
// (Windows-1251).
struct LoadError {
    int code = 0;
    std::optional<SourcePlace> place;
    std::string label;
    int written = 0;  // the characters of the label as written, quotes aside
};

// The most errors one load reads on through; the load stops at the next.
inline constexpr int kMaxLoadErrors = 100;

// What a reading load found: every script error, in the order met.
struct LoadReport {
    bool loaded = false;  // a text with a location is held and its tables filled
    bool ended = false;   // the last error ended the load (past the most, or no
                          // reading on through it)
    std::vector<LoadError> errors;
};

// Reads a scenario as LoadScenario does, but reads on past script errors
// 1, 5, 6 and 9, as far as the text can still be read, and gives them as
// values instead of stopping at the first: an include line that fails
// reads as an empty line, a repeated label's entry and a 129th entry of a
// kind are left out of their table, an unclosed quote ends its line.  The
// other failures end the load as in LoadScenario, with the same boxes.
// Even with errors the text and tables are held, for reading, never for
// playing.
// `text`, when given, is the main file's bytes as they would be saved (code
// page 866, lines ending in CR LF) in place of the file: `fileName` is the
// name it would be saved under, whose folder its include lines are read
// from.
LoadReport LoadScenarioReadingOn(const char* fileName, const std::filesystem::path& gameFolder,
                                 std::optional<std::string_view> text = std::nullopt);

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
