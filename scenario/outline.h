// The entries of a scenario text, as the editor's outline lists them.
//
// An entry head is a '#', '$' or '@' that stands first on its line; its label
// is the token after it.  Lines after a "конецсценария" that stands first on
// its line hold no entries.  Include lines are listed too, so that the
// outline can show the entries of the files they name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirvol {

enum class OutlineKind {
    Location,  // '#'
    Item,      // '$'
    Action,    // '@'
    Include,   // '^' and a file name
};

struct OutlineEntry {
    OutlineKind kind;
    std::string label;  // Windows-1251: a word label folded to small letters,
                        // a quoted or numeric label as written, an include's
                        // file name; empty when the head has no label
    int line;           // 0-based line of the head
};

// The entries of the lines, Windows-1251 text without line ends, in order.
std::vector<OutlineEntry> ExtractOutline(const std::vector<std::string>& lines);

// As ExtractOutline, line by line: an entry for the line, if it holds one.
// `ended` is set when the line ends the scenario.
bool OutlineEntryOf(std::string_view line, int lineNumber, OutlineEntry& entry, bool& ended);

}  // namespace mirvol
