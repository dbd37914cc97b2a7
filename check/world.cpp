/*
 * Turns the checker's WorldGraph into the WorldMap that the map drawing takes, and reads an
 * unsaved text as if it were saved in its game folder. Locations become nodes in graph order, and
 * exits become edges.
 */
#include "check/world.h"

#include <filesystem>
#include <utility>

#include "engine/state.h"
#include "scenario/unicode.h"

namespace mirvol::check {

namespace fs = std::filesystem;

WorldGraph TextWorld(const std::vector<std::string>& lines, const std::string& gameFolder) {
    // Read as if saved in the game folder: its include names are looked up
    // there, as the game looks them up.
    const std::string path = (fs::path(gameFolder) / "scenario.scn").string();
    return TextWorld(lines, path, gameFolder);
}

WorldMap MapOfWorld(const WorldGraph& graph) {
    WorldMap map;
    for (std::size_t i = 0; i < graph.locations.size(); ++i) {
        const WorldGraph::Location& l = graph.locations[i];
        // Index 0 is marked as the start. A node's file is left empty when the node lies in the
        // scenario file itself, and its line is one less than the graph's line (7 becomes 6).
        map.nodes.push_back({WinFromUtf8(l.label), WinFromUtf8(l.title),
                             l.file == graph.file ? std::string() : l.file, l.line - 1, i == 0,
                             l.ending, l.reachable, false, false});
    }
    for (const WorldGraph::Exit& x : graph.exits) {
        MapEdge edge{x.from, {}, x.to, WinFromUtf8(x.way), x.passage, WinFromUtf8(x.needed),
                     x.otherwise, x.hidden, WinFromUtf8(x.file), x.line - 1};
        // An item rule's passage is named by its item's label and has no caption, with its line
        // set to -1.
        if (x.item >= 0) {
            edge.item = WinFromUtf8(graph.items[static_cast<std::size_t>(x.item)].label);
            edge.caption.clear();
            edge.line = -1;
        }
        map.edges.push_back(std::move(edge));
    }
    return map;
}

}  // namespace mirvol::check
