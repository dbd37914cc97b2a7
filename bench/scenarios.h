// Generated scenarios for the benchmarks, written as real scenario files
// (code page 866, CR LF).
#pragma once

#include <string>

namespace mirvol::bench {

struct ScenarioShape {
    int locations;    // "l0" .. : the player starts in l0
    int items;        // "i0" .. : each with two names, a verb rule and a description
    int actions;      // "a0" .. : each with conditions, a comment and effects
    int itemsHere;    // the first items lie in l0 ...
    int itemsCarried; // ... the next ones are carried; the rest are spread over the others
    int textChars;    // description lines are added until the text is this long (0: none)
};

// The scenario text in Windows-1251 with CR LF line ends.
std::string ScenarioText(const ScenarioShape& shape);

// Writes the scenario as a file in the temporary folder; answers its path.
std::string WriteScenario(const ScenarioShape& shape, const std::string& name);

}  // namespace mirvol::bench
