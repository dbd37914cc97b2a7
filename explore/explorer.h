// Playing every path of a game: from its start, breadth first, each command
// the scenario's vocabulary makes possible (engine/candidates.h) is tried in
// each world state, and each state is expanded once (states are told apart
// by their compact keys, engine/snapshot.h).  What comes out: whether and
// how fast the game can be won, the commands after which it cannot be won
// any more, every script error a player can reach, and what no path ever
// reaches.
//
// An ending is reaching a final location (one whose entry says "выход"),
// by a move or by an item rule's passage, in any file of the game.  The
// player's own "выход" is never tried.  Only what an exploration that ran
// to its end found for certain is reported as impossible: a budget spent
// leaves the game "not explored completely".
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/sourcemap.h"

namespace mirvol {

struct ExploreProgress {
    long states = 0;     // found so far
    long queue = 0;      // found, not yet expanded
    double seconds = 0;  // since the start
};

struct ExploreOptions {
    long maxStates = 1000000;   // states found before it stops
    double maxSeconds = 60;     // time before it stops
    bool drops = false;         // try "бросить" too (many more states)
    // Try every action with every item at hand, also where the item's word
    // cannot change what the action does (far slower; it finds the same).
    bool everyObject = false;
    // Told now and then (about four times a second) while it runs.
    std::function<void(const ExploreProgress&)> progress;
    // Set from another thread to stop early.
    const std::atomic<bool>* stop = nullptr;
};

enum class ExploreEnd {
    kComplete,    // every state reachable by the commands tried was expanded
    kStateLimit,  // maxStates reached
    kTimeLimit,   // maxSeconds passed
    kStopped,     // asked to stop
};

// A list of typed commands (UTF-8) from the start of the game.
using CommandList = std::vector<std::string>;

struct ExploreResult {
    bool started = false;          // false: the game did not start
    std::string failure;           // why not (UTF-8), when it did not
    ExploreEnd end = ExploreEnd::kComplete;
    long states = 0;               // distinct world states found
    long expanded = 0;             // of them, tried every command in
    long commands = 0;             // commands run
    double seconds = 0;
    std::size_t bytes = 0;         // memory held for the states at the end
    long endings = 0;              // distinct winning states found
    bool drops = false;            // whether "бросить" was tried
    // The shortest win on which no command raises a script error (else
    // the shortest win); none when no ending was found.
    std::optional<CommandList> shortestWin;
    std::optional<SourcePlace> start;  // the first location's head

    // The game can no longer be won after `commands`; `place` is the line
    // that did the last command's work (where it first moved an item, else
    // the line of the way the player took, else the player's location).
    struct NoReturn {
        std::optional<SourcePlace> place;
        CommandList commands;
        std::string location;  // UTF-8: where the player typed the last command
        bool ownFile = true;   // that location is in the game's first file
    };
    std::vector<NoReturn> noReturns;  // one per place, shortest first

    // A script error reached by `commands` (empty: at the start).
    struct Error {
        int code = 0;
        std::optional<SourcePlace> place;
        CommandList commands;
    };
    std::vector<Error> errors;  // one per code and place, shortest first

    // What no path reaches (only after a complete exploration): a location
    // never entered, an item never at hand nor moved by play, an action
    // never run, an item whose rules never apply, and the "описание" or
    // "комментарий" block of an entry play reached that is never shown.
    struct Unreached {
        enum Kind { kLocation, kItem, kAction, kItemRules, kDescription, kComment } kind;
        std::string label;  // UTF-8; a text's entry with its head ("#маяк")
        std::optional<SourcePlace> place;  // the entry's head, a text's keyword
        std::string file;   // the file it belongs to, as loaded
        bool ownFile = true;  // the game's first file, not a continuation
    };
    std::vector<Unreached> unreached;

    bool Complete() const { return end == ExploreEnd::kComplete; }
    bool Winnable() const { return shortestWin.has_value(); }
};

// Explores the game in the scenario file.  Uses the engine: a game in
// progress is gone afterwards.
ExploreResult ExploreGame(const std::string& file, const ExploreOptions& options);

// Plays the commands from the start of the game and writes them as a
// walkthrough ("mirvol-play --check" passes it): comment lines, the ":run"
// line naming `scenario` as given, each command, and ":expect" checks of the
// locations reached and the ending.  Empty when a command could not be
// played as the exploration played it.
std::string WalkthroughOf(const std::string& file, const std::string& scenario,
                          const CommandList& commands, const std::vector<std::string>& comments);

}  // namespace mirvol
