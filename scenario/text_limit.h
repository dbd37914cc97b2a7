// Where the game stops reading a text the editor holds: the lines are saved
// with CR LF ends, and the game keeps the first kMaxTextChars characters of
// the file (engine/state.h).  Include lines count as written; what they
// bring in is the checker's to say.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mirvol {

struct LinesCut {
    int line;            // 0-based line of the first character left out
    int column;          // 0-based, in characters; the line's length when the cut falls on its end
    long long ignored;   // characters left out, line ends included
};

// None when the saved lines fit.
std::optional<LinesCut> CutOfLines(const std::vector<std::string>& lines);

// The same from the lines' lengths, in characters, without their line ends.
std::optional<LinesCut> CutOfLengths(std::span<const int> lengths);

// The size of the saved lines, in characters.
long long SavedSize(const std::vector<std::string>& lines);

}  // namespace mirvol
