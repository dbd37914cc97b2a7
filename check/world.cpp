#include "check/world.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/state.h"
#include "scenario/scenario_file.h"
#include "scenario/unicode.h"

namespace mirvol::check {

namespace fs = std::filesystem;

WorldGraph TextWorld(const std::vector<std::string>& lines) {
    // The copy stands alone in a folder of its own: an include name that the
    // working folder lacks finds nothing beside it either.
    std::error_code ec;
    std::string folder = (fs::temp_directory_path(ec) / "mirvol-world-XXXXXX").string();
    if (ec || !::mkdtemp(folder.data())) return {};
    const std::string copy = (fs::path(folder) / "scenario.scn").string();
    WorldGraph graph;
    if (WriteScenarioLines(copy, lines)) graph = ScenarioWorld(copy);
    fs::remove_all(folder, ec);
    return graph;
}

void MarkReachable(WorldMap& map, const WorldGraph& graph) {
    // The engine knows a label by its first kLabelSize - 1 characters.
    const auto key = [](const std::string& win) {
        return win.substr(0, static_cast<std::size_t>(kLabelSize - 1));
    };
    std::map<std::string, bool> reachable;
    for (const WorldGraph::Location& l : graph.locations)
        reachable.emplace(key(WinFromUtf8(l.label)), l.reachable);
    for (MapNode& node : map.nodes) {
        const auto found = reachable.find(key(node.label));
        node.reachable = found == reachable.end() || found->second;
    }
}

}  // namespace mirvol::check
