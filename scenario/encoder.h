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
//
// An encoding has the loader's budget of include openings
// (kMaxIncludeOpenings; past it, the include error) and writes at most
// kMaxEncodedBytes, reading at most as many bytes of sources: include lines
// that fan out cannot make a file no one can play.  The target is written
// whole or not at all: on any failure an old target is as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cp1251.h"
#include "engine/files.h"
#include "engine/sourcemap.h"

namespace mirvol {

// The most an encoding writes behind the header, and reads from its
// sources: ten times what the player keeps of a scenario.
constexpr std::size_t kMaxEncodedBytes = 1000000;

// Shown when the chosen target is the scenario itself or one of its include
// files (Windows-1251).
constexpr std::string_view kEncodeTargetIsSourceText =
    "Нельзя записать кодированный сценарий поверх исходного файла"_cp;

// Shown when the target could not be written (Windows-1251).
constexpr std::string_view kEncodeFailedText =
    "Не удалось записать кодированный сценарий"_cp;

// Shown when the scenario cannot be opened as a file (Windows-1251).
constexpr std::string_view kEncodeNoSourceText = "Не открыть файл"_cp;

// Shown when the encoded scenario would be larger than kMaxEncodedBytes.
constexpr std::string_view kEncodeTooLargeText =
    "Кодированный сценарий больше 1000000 байт: файл не записан"_cp;

// What an encoding did.
struct EncodeResult {
    bool ok = false;                    // the target was written
    std::string caption;                // "Error", "Warning" or "Кодировать"
    std::string message;                // Windows-1251: the failure, or the files packed
    std::vector<std::string> files;     // packed, in the order first packed; the source first
    std::vector<std::string> outside;   // those of `files` outside the scenario's folder
    std::optional<SourcePlace> place;   // where the player finds the failure, when it does
};

// A scenario encoded in memory.
struct EncodedScenario {
    std::string error;                      // Windows-1251; empty when it was encoded
    std::string bytes;                      // the header and the encoded bytes
    std::vector<std::string> files;         // packed, the source first
    std::vector<FileIdentity> identities;   // theirs, in the same order
};

// Encodes `source` with its includes as EncodeScenarioReport writes it,
// without checking that the player loads it and without writing anything.
EncodedScenario EncodeInMemory(const std::string& source);

// Encodes `source` with its includes into `target`: "ESC", then the source
// with the counter starting at its seed.  Refused, with nothing written,
// when the source cannot be opened as a regular file, the player would not
// load it (the player's message and place then), the target is one of the
// files the game is made of (game_files.h) or may not be written over
// (file_write.h: unless `writeProtected`, asked first), the budget is spent,
// or the target cannot be written.  On success `message` lists the files packed and warns of
// those outside the scenario's folder (`caption` "Warning" then).
EncodeResult EncodeScenarioReport(const std::string& source, const std::string& target,
                                  bool writeProtected = false);

// EncodeScenarioReport for a scenario the caller has just seen the player
// load (LoadFailureOf, game_files.h): it is not loaded again, and no game
// state is touched, so the encoding may run on a thread other than the
// game's.
EncodeResult EncodeCheckedScenario(const std::string& source, const std::string& target,
                                   bool writeProtected = false);

// Encodes as EncodeScenarioReport does, without first loading the scenario
// as the player would: any text is packed, a game or not.  True when the
// target was written.
bool EncodeScenario(const std::string& source, const std::string& target);

// True when `target` exists and is the same file as `source` or as one of
// the files that `source` includes, directly or through other includes.
bool EncodeTargetIsSource(const std::string& source, const std::string& target);

// Appends one source, encoded, to the target.  The counter goes on from the
// bytes already behind the target's header, so a target grows as one
// encoding.  False when the source could not be opened (nothing is written)
// or the target could not be written.
bool EncodeFile(const std::string& source, const std::string& target);

}  // namespace mirvol
