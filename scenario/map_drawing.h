// Lays out a world map with Graphviz (dot) and draws it as SVG: a box per
// location (the start doubly framed, final locations blue, unreachable ones
// red and marked "недостижима"), an arrow per exit labelled with its
// direction or passage name, locked exits dashed with the item they need,
// "иначе" ways dotted, hidden exits grey, continuations as arrows to a note
// with the file's name.  Where each location's box landed is kept, so that a
// click on the picture can find the location.
//
// A layout has a budget: past a size (kGridNodes locations or kGridEdges
// ways), or past kMapBudget of time where the caller can wait no longer,
// the map is drawn as a grid instead: the boxes in the order of the text,
// straight arrows, no labels on the arrows, and the picture says why.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "scenario/world_map.h"

namespace mirvol {

struct MapBox {
    int node;          // index in WorldMap::nodes
    double x, y;       // top left, in the picture's units (points), y down
    double width, height;
};

struct MapPicture {
    std::string svg;            // a UTF-8 SVG document; empty on failure
    double width = 0;           // the picture's size in points
    double height = 0;
    std::vector<MapBox> boxes;  // one per node
    std::string error;          // what failed, when svg is empty
    std::string simpler;        // UTF-8: why the map is a grid; empty for a full layout
};

constexpr std::chrono::milliseconds kMapBudget{2000};
constexpr std::size_t kGridNodes = 200;
constexpr std::size_t kGridEdges = 400;

// The full layout, or the grid past the size.  Calls from several threads
// take turns (the layout library keeps global state).
MapPicture DrawWorldMap(const WorldMap& map);

// The grid, at once, without the layout library; `why` goes to `simpler`.
MapPicture DrawGridMap(const WorldMap& map, const std::string& why);

// DrawWorldMap within `budget`: the layout runs in a child process, which is
// stopped when the budget is spent, and the grid is drawn instead.  For
// programs of one thread (mirvol-check).
MapPicture DrawWorldMapWithin(const WorldMap& map, std::chrono::milliseconds budget);

// The note for a grid drawn because the budget was spent.
std::string OverBudgetNote(std::chrono::milliseconds budget);

// The node under a point of the picture, or -1.
int NodeAt(const MapPicture& picture, double x, double y);

}  // namespace mirvol
