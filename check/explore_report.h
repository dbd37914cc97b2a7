// What an exploration of a game found (explore/explorer.h), as the
// checker's diagnostics, and its last line.
#pragma once

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "check/checker.h"
#include "explore/explorer.h"

namespace mirvol::check {

// The game cannot be won (ошибка, at its first location), each point of no
// return (предупреждение), each reachable script error (ошибка) and, after
// a complete exploration, what no path reaches (примечание).
std::vector<Diagnostic> ExploreDiagnostics(const ExploreResult& result, const std::string& file);

// What each diagnostic of ExploreDiagnostics is about, for tools that act
// on it (the editor plays a row's commands and marks rooms on its map): one
// finding per diagnostic, in the same order.  The shortest win, which is no
// diagnostic, is a finding of its own (kWin, see WinFinding).
struct ExploreFinding {
    enum class Kind { kUnwinnable, kNoReturn, kError, kNeverEntered, kOtherNote, kWin };
    Kind kind = Kind::kOtherNote;
    std::string location;    // UTF-8 label: where the player typed the last command
                             // (kNoReturn), the location (kNeverEntered); else empty
    bool ownFile = true;     // the location is in the game's first file
    bool played = false;     // commands below lead there from the start
    CommandList commands;    // UTF-8
    bool operator==(const ExploreFinding&) const = default;
};
std::vector<ExploreFinding> ExploreFindings(const ExploreResult& result);

// The shortest win found, with its commands; none when no win was found.
std::optional<ExploreFinding> WinFinding(const ExploreResult& result);

// The findings as the lines of a file (mirvol-check --explore --findings
// FILE), one per finding (the diagnostics' findings, then the win's when
// there is one), fields separated by tabs: kind, location, own
// file (1/0), played (1/0), then the commands; and read back (nullopt: a
// line that is no finding).
std::string FormatFindings(const std::vector<ExploreFinding>& findings);
std::optional<std::vector<ExploreFinding>> ParseFindings(std::string_view text);

// "Исследовано: ..." — the states, whether it ran to its end and why not,
// the endings found, the length of the shortest win and which commands
// were tried.
std::string ExploreSummary(const ExploreResult& result, const ExploreOptions& options);

// The commands as the texts show them: «север», «взять ключ».
std::string QuotedCommands(const CommandList& commands);

}  // namespace mirvol::check

namespace mirvol::check {

// mirvol-check --explore [--max-states N] [--max-time SECONDS] [--drop]
// [--walkthrough FILE] [--findings FILE] [--progress] GAME, the arguments after "--explore":
// the diagnostics and the last line to `out`, usage and failures to `err`.
// Progress goes to `err` too: on a terminal one line rewritten in place,
// with --progress one line each time ("состояний: N, в секунду: R, в
// очереди: Q").  Setting `stop` (from a signal handler) ends the
// exploration early; what it found is reported.  Answers the exit status:
// 0, 1 when there is an error, 2 when it cannot run.
int RunExplore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool terminal, const std::atomic<bool>* stop);

}  // namespace mirvol::check
