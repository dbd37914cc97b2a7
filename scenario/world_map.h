// The world's map: the locations of a scenario and the ways between them,
// as the game moves the player.  The checker fills it from what the engine
// reads (check/world.h); the editor and mirvol-check lay it out and draw it.
#pragma once

#include <string>
#include <vector>

namespace mirvol {

struct MapNode {
    std::string label;  // Windows-1251, as the table holds it
    std::string title;  // the first "имя" text; empty when none
    std::string file;   // the included file its head stands in; empty: the scenario's own
    int line;           // 0-based line of the head in its file
    bool start;         // the game starts here
    bool final;         // arriving ends the game ("выход" in the entry)
    bool reachable;     // the player can get here (as the checker found)
    // What an exploration of every path found (none made: both false):
    bool neverEntered;  // no path enters it
    bool noReturn;      // a command typed here can make the game unwinnable
};

struct MapEdge {
    int from;             // node index; -1 for an item's rule
    std::string item;     // the item whose rule ("переход") moves the player
    int to;               // node index; -1 for a continuation
    std::string caption;  // the direction keyword as the line folds it, or
                          // the passage name
    bool passage;         // a "переход" line
    std::string needed;   // the item that unlocks it; empty when open
    bool otherwise;       // the "иначе" way of a locked line
    bool hidden;          // "спрятано" on the line
    std::string file;     // the continuation's file; empty otherwise
    int line;             // 0-based line it stands on; -1 for an item's rule
};

struct WorldMap {
    std::vector<MapNode> nodes;  // in the order of the text, includes read in place
    std::vector<MapEdge> edges;
};

}  // namespace mirvol
