// The files a game is made of, and whether the player loads a game at all.
//
// A game is its scenario, the files its include lines read, and the
// scenarios its continuation lines go on in, found as the player finds them
// (engine/includes.h: from the working folder, then from the folder of the
// scenario playing), each with its own includes and continuations.  Files
// are told apart by identity, so a file named in several ways counts once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "engine/sourcemap.h"

namespace mirvol {

// The most a game's scenarios may hold encoded, all together: many times a
// real game, far less than a page a browser chokes on.
constexpr std::size_t kMaxGameEncodedBytes = 8 * 1000 * 1000;

struct GameFile {
    std::string path;             // as found
    FileIdentity identity;
    std::string encoded;          // a scenario the game plays (the first, a
                                  // continuation): encoded with its includes;
                                  // empty for a file only included
};

struct GameFiles {
    std::vector<GameFile> files;  // each file once; the scenario first
    // Every name a continuation line gives, as the line has it
    // (Windows-1251), with the index in `files` of the file it finds.
    std::vector<std::pair<std::string, std::size_t>> continuations;
    std::vector<std::string> missing;  // continuation names that find no file
    std::string error;  // Windows-1251: why a scenario of the game could not be encoded

    std::vector<FileIdentity> Identities() const;
};

// Collects the game that `scenario` starts.  Never more than
// kMaxGameEncodedBytes are encoded: past them, `error`.
GameFiles CollectGameFiles(const std::string& scenario);

// The file names a continuation line gives in an encoded scenario, read as
// the player's reader reads the token after the keyword.
std::vector<std::string> ContinuationNames(const std::string& encoded);

// The files of `files` outside the folder of `scenario` and its subfolders.
std::vector<std::string> FilesOutsideFolder(const std::vector<std::string>& files,
                                            const std::string& scenario);

// Why the player would not start a scenario: the message box that ended
// its load, with the place in a file it is about; or a source file in
// UTF-8 or binary, which is no scenario.
struct LoadFailure {
    std::string text;     // Windows-1251
    std::string caption;
    std::optional<SourcePlace> place;
};

// Loads `scenario` as the player does, with a game in progress (if any)
// set aside and put back after, and shows nothing; nothing when it loads.
std::optional<LoadFailure> LoadFailureOf(const std::string& scenario);

}  // namespace mirvol
