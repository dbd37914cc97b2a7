// The world's map: the locations of a scenario text and the ways between
// them, as the game moves the player.  The editor lays it out and draws it;
// this part knows nothing of drawing.
//
// A location's exits are read as the game reads them: for each direction the
// first line in the entry that holds the direction keyword followed by a
// location label (or "продолжение" and a file) is the one the player takes;
// for a passage, the first such line per passage name.  "нужно" and an item
// after the target lock the way; "иначе" and a label give where the player
// goes instead.  "спрятано" on the line keeps it out of the list of exits.
// The start is the first location.  Which locations the player can reach is
// the checker's to say (check/world.h): the map is built with every location
// reachable.
#pragma once

#include <string>
#include <vector>

namespace mirvol {

struct MapNode {
    std::string label;  // Windows-1251, as the outline gives it
    std::string title;  // the first "имя" text; empty when none
    int line;           // 0-based line of the head
    bool start;         // the game starts here
    bool final;         // arriving ends the game ("выход" in the entry)
    bool reachable;     // the player can get here (as the checker found)
};

struct MapEdge {
    int from;             // node index
    int to;               // node index; -1 for a continuation
    std::string caption;  // the direction keyword as the line folds it, or
                          // the passage name
    bool passage;         // a "переход" line
    std::string needed;   // the item that unlocks it; empty when open
    bool otherwise;       // the "иначе" way of a locked line
    bool hidden;          // "спрятано" on the line
    std::string file;     // the continuation's file; empty otherwise
    int line;             // 0-based line it stands on
};

struct WorldMap {
    std::vector<MapNode> nodes;  // in the order of the text
    std::vector<MapEdge> edges;  // by node, then by line
};

// Builds the map of the lines (Windows-1251, without line ends).
WorldMap BuildWorldMap(const std::vector<std::string>& lines);

}  // namespace mirvol
