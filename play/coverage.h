// What a set of walkthroughs never reaches: the locations never entered, the
// items never shown (lying in a location drawn, or carried then) nor used
// (taken, moved, their rules applied), the actions never run and the item
// rules never used, each as a note pointing at its entry ("FILE:LINE:COLUMN:
// примечание: ..."), then one summary line.  What these walkthroughs miss
// may still be reachable: "mirvol-check --explore" tells what no path
// reaches at all.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace mirvol {

// Plays the walkthroughs (as CheckWalkthroughs does, failures not printed)
// and writes the report.  Answers the exit status: 0, or 1 when a
// walkthrough failed.
int ReportCoverage(const std::vector<std::string>& files, std::ostream& out);

// Where the entry with `head` ('#', '$', '@') and `label` begins in a
// scenario file: 1-based line and column of its head character; {1, 1}
// when the file does not hold it (an include, an encoded file).
struct EntryPlace {
    int line = 1;
    int column = 1;
};
EntryPlace FindEntryInFile(const std::string& file, char head, std::string_view label);

}  // namespace mirvol
