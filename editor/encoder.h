// Packs a scenario and its include files into one encoded file: "ESC", then
// every byte offset by the running counter, includes inlined, runs of blanks
// shortened to one.
#pragma once

#include <string>

namespace mirvol {

void EncodeScenario(const std::string& source, const std::string& target);

// Appends one source, encoded, to the target; false when the source could
// not be opened.
bool EncodeFile(const std::string& source, const std::string& target);

}  // namespace mirvol
