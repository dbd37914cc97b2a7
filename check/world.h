// The checker's world on the map: one reachability for the map the editor
// shows, the map mirvol-check draws and the checker's warnings.
//
// The map is laid out from a scenario's text (scenario/world_map.h); which of
// its locations the player can reach is what the checker found: a location
// is unreachable on the map exactly when the checker warns that it is.
#pragma once

#include <string>
#include <vector>

#include "check/checker.h"
#include "scenario/world_map.h"

namespace mirvol::check {

// The world of a text not yet saved (Windows-1251 lines, as the editor holds
// them), read as the game would read it saved: a copy goes to a temporary
// folder of its own, is checked and removed.  Its include lines are looked
// up from the working folder (the editor keeps it at the scenario's), as the
// game looks them up.  No locations when the copy cannot be written or
// loaded.
WorldGraph TextWorld(const std::vector<std::string>& lines);

// Marks the map's locations as the graph has them: a location the graph
// knows and cannot reach becomes unreachable, every other one reachable (a
// text the checker could not load has no unreachable location).
void MarkReachable(WorldMap& map, const WorldGraph& graph);

}  // namespace mirvol::check
