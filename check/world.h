// The checker's world on the map: one reading for the map the editor shows,
// the map mirvol-check draws and the checker's warnings.  A location is
// unreachable on the map exactly when the checker warns that it is.
#pragma once

#include <string>
#include <vector>

#include "check/checker.h"
#include "scenario/world_map.h"

namespace mirvol::check {

// The world of a text not yet saved (Windows-1251 lines, as the editor holds
// them), read from memory as the game would read it saved in `gameFolder`
// (the scenario's folder; the working folder when empty): its include lines
// are looked up there, as the game looks them up.  No locations when it
// cannot be loaded.
WorldGraph TextWorld(const std::vector<std::string>& lines, const std::string& gameFolder = {});

// The map of the world the checker found: every location of the scenario
// and of its includes, every way out the game takes (item rules' passages
// among them), and reachable what the checker calls reachable.
WorldMap MapOfWorld(const WorldGraph& graph);

}  // namespace mirvol::check
