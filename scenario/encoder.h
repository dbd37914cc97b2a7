// Packs a scenario and its include files into one encoded file: "ESC", then
// every byte offset by the running counter, includes inlined, runs of blanks
// shortened to one.
//
// Sources are read as raw bytes (code page 866, CR LF).  Every '^' begins
// an include line, read and looked up exactly as the player reads it
// (engine/includes.h).  An included file whose last line has no line end
// gets one.  A file that is already being encoded (an include cycle), an
// unusable name and a name that finds no regular file contribute nothing.
// A zero byte in a source is encoded like any other byte.  A source that is
// itself encoded (it begins with "ESC") is decoded first and has no include
// lines, as the player reads it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/cp1251.h"

namespace mirvol {

// Shown by the editor when the chosen target is the scenario itself or one
// of its include files (Windows-1251).
constexpr std::string_view kEncodeTargetIsSourceText =
    "Нельзя записать кодированный сценарий поверх исходного файла"_cp;

// Shown by the editor when the target could not be written (Windows-1251).
constexpr std::string_view kEncodeFailedText =
    "Не удалось записать кодированный сценарий"_cp;

// True when `target` exists and is the same file as `source` or as one of
// the files that `source` includes, directly or through other includes.
bool EncodeTargetIsSource(const std::string& source, const std::string& target);

// Writes the whole target: "ESC", then the source encoded with the counter
// starting at its seed.  A source that cannot be opened leaves a target of
// "ESC" alone.  False, with nothing written, when the target is the source
// or one of its includes (EncodeTargetIsSource); false too when the target
// could not be created or fully written.
bool EncodeScenario(const std::string& source, const std::string& target);

// Appends one source, encoded, to the target.  The counter goes on from the
// bytes already behind the target's header, so a target grows as one
// encoding.  False when the source could not be opened (nothing is written)
// or the target could not be written.
bool EncodeFile(const std::string& source, const std::string& target);

}  // namespace mirvol
