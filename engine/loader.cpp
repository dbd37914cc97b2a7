// Placeholder until the loader lands: lets tests link.
#include "loader.h"
#include "state.h"

namespace mirvol {
void ReleaseScenarioText() { g.ScenarioText.reset(); }
bool HasScenarioText() { return g.ScenarioText != nullptr; }
}  // namespace mirvol
