// The state of a game in progress (engine/snapshot.h says what it is),
// written to a save file and read back.
//
// A save file is UTF-8 text, one value per line, LF line ends, in this order:
//
//     Мирвол: сохранённая игра       what the file is
//     2                              the format's version
//     /games/маяк.scn                the scenario file started, absolute
//     5f0e3a9c81d2b477               the hash of its text (16 hex digits)
//     /games/маяк2.scn               the file now playing (a continuation's)
//     0c9d8e7f6a5b4c3d               the hash of its text
//     тропа                          the player's location (its label)
//     0                              game over: 0 or 1
//     1                              help allowed: 0 or 1
//     1                              take and drop allowed: 0 or 1
//     2                              the number of items, then for each:
//     весло                            its label
//     #inve                            its place: a location, "#inve",
//     ключ                             "#уничтожена" or an empty line
//     грот
//     9a0b1c2d3e4f5a6b               the hash of every byte above
//
// A hash is the 64-bit FNV-1a of the bytes.  A text hashed is the scenario
// text as loaded: includes read in, converted to Windows-1251.  Labels and
// places are Windows-1251 in the game and UTF-8 in the file; a byte below
// 32, the byte 0x98 and a backslash are written as \xHH.  File names are
// their bytes with a byte below 32, DEL and a backslash written as \xHH, so
// that any name round-trips (version 1 wrote them as they were: it is read
// still).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/snapshot.h"
#include "engine/state.h"

namespace mirvol {

// The absolute, normal form of a file name (as given when that fails).
std::string AbsoluteName(const std::string& file);

// The 64-bit FNV-1a hash of the bytes.
std::uint64_t HashBytes(std::string_view bytes);

// The hash of the scenario text loaded now (0 when none is held).
std::uint64_t LoadedTextHash();

// A save file's values (texts Windows-1251 but the file names).
struct SavedGame {
    std::string scenarioFile;
    std::uint64_t scenarioHash = 0;
    std::string playingFile;
    std::uint64_t playingHash = 0;
    std::string location;
    int gameOver = 0;
    bool helpAllowed = true;
    bool dropAllowed = true;
    std::vector<std::pair<std::string, std::string>> items;  // label, place
};

// The game in progress as a save file's values; `playingHash` is the
// LoadedTextHash().
SavedGame SaveCurrentGame(const std::string& scenarioFile, std::uint64_t scenarioHash,
                          std::uint64_t playingHash);

// The bytes of the file; parsing them back gives the same values.
std::string FormatSavedGame(const SavedGame& s);

// False when the bytes are no save file of this version, or were cut or
// changed after writing (the hash of the last line disagrees).
bool ParseSavedGame(std::string_view bytes, SavedGame& s);

// Whether the save is a state the game loaded now could be in: exactly
// these items, by slot, each at a place the game can put it (no place,
// carried, destroyed, a location, a place its text names), the saved
// location one of its locations, the directives those of its text.
bool FitsLoadedGame(const SavedGame& s);

// Puts the saved location, places and flags into the loaded game (one that
// FitsLoadedGame) and the cursor on the location.  Draws nothing.
void ApplySavedGame(const SavedGame& s);

}  // namespace mirvol
