// Walkthroughs as tests: comment lines, ":expect" checks of the game's
// state, and the check of whole walkthrough files that prints only what
// failed, in the form compilers use ("FILE:LINE:1: ошибка: TEXT").
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/recorder.h"

namespace mirvol {

// A line whose first non-blank characters are ";;": it does nothing.
bool IsCommentLine(std::string_view line);

// A line ":expect KIND ARGUMENT" (UTF-8).
bool IsExpectLine(std::string_view line);

// Checks an ":expect" line against the game and the panes `shown`: nothing
// when it holds, else what was found instead (UTF-8).  Kinds: location,
// carried, here, gone (a label, letters folded as in typed commands), text
// (a piece of a MainPane line), window (shown or hidden).
std::optional<std::string> CheckExpectLine(std::string_view line, const RecordingDisplay& shown);

// Plays each walkthrough as a transcript script, from a fresh start, and
// writes one line per failure to `out`: a failed ":expect", a ":run" that did
// not start its game, a script error or the program's failure box during a
// line, a file that cannot be read.  Then "N checks passed, M failed".
// No files: standard input, named "-".  The file names in a walkthrough are
// read from the walkthrough's own folder (see InFolder), so it checks the
// same from any working folder.  Answers the number of failures.
int CheckWalkthroughs(const std::vector<std::string>& files, std::ostream& out);

// What a check of walkthroughs counted: the checks that held, and the
// failures (the lines written).
struct WalkthroughCounts {
    int passed = 0;
    int failed = 0;
    bool operator==(const WalkthroughCounts&) const = default;
};

// CheckWalkthroughs beside a game in progress (the editor's game window):
// the game and the display its output goes to are set aside while the
// walkthroughs play and put back after, as they were (GameAside).  The
// same lines are written; the counts are answered as values.
WalkthroughCounts CheckWalkthroughsBesideGame(const std::vector<std::string>& files, std::ostream& out);

}  // namespace mirvol
