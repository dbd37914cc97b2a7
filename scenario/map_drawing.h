// Lays out a world map with Graphviz (dot) and draws it as SVG: a box per
// location (the start doubly framed, final locations blue, unreachable ones
// red and marked "недостижима"), an arrow per exit labelled with its
// direction or passage name, locked exits dashed with the item they need,
// "иначе" ways dotted, hidden exits grey, continuations as arrows to a note
// with the file's name.  Where each location's box landed is kept, so that a
// click on the picture can find the location.
#pragma once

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
};

MapPicture DrawWorldMap(const WorldMap& map);

// The node under a point of the picture, or -1.
int NodeAt(const MapPicture& picture, double x, double y);

}  // namespace mirvol
