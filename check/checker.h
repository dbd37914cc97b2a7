// The scenario checker: every mistake the engine would meet silently, or
// only when it is played, found before the game is played and located at
// the line that holds the faulty word.
//
// The checker reads a scenario as the game does: the engine's own loader
// (includes, encoded files, the source map), label scan, token reader and
// lookups; it then reads every line of every entry with that reader and
// asks, for each word a line names, the lookup the engine would use there.
// It runs on a saved copy of the engine's state, so a game in progress is
// left as it was.
//
// Texts are UTF-8, Russian, and name the label or word at fault; where a
// known label or keyword is close, they suggest it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvol::check {

enum class Severity { Error, Warning, Note };

struct Diagnostic {
    std::string file;   // the path as the loader found it
    int line = 0;       // 1-based
    int column = 0;     // 1-based, in characters
    Severity severity = Severity::Error;
    std::string text;   // UTF-8
    bool operator==(const Diagnostic&) const = default;
};

// What the checker learnt about the world, for whoever draws it (a map).
// Labels are UTF-8; indexes refer to the vectors of the same graph.
struct WorldGraph {
    struct Location {
        std::string label;
        std::string title;       // the first "имя", or empty
        std::string file;        // where its head stands
        int line = 0;
        bool reachable = false;  // from the first location
        bool ending = false;     // "выход": arriving ends the game
    };
    struct Exit {
        int from = -1;           // location index; -1 for an item's rule
        int item = -1;           // for an item's rule ("переход"): the item index
        int to = -1;             // location index; -1 for a continuation
        std::string way;         // "север", a passage name, "$нож" for an item's rule
        bool passage = false;    // a "переход" line of the location
        std::string file;        // a continuation's file name, else empty
        bool hidden = false;     // "спрятано"
        bool conditional = false;  // "нужно" an item (the "иначе" target is an exit of its own)
        std::string needed;      // the item it needs (a conditional exit)
        bool otherwise = false;  // the "иначе" way of a locked line
        int line = 0;            // of the line taken, in the location's file; 0 for an item's rule
    };
    struct Item {
        std::string label;
        int location = -1;       // where it starts; -1: elsewhere
        bool carried = false;    // starts carried
        bool obtainable = false; // can ever be seen or carried by the player
    };
    struct Action {
        std::string label;
        bool event = false;      // "событие": the player cannot type it
        bool startable = false;  // something can start it
    };
    // A word that names an item on an action line, a transformation or a
    // property, and the item the game takes it for.
    struct ItemWord {
        std::string file;
        int line = 0;
        int column = 0;
        int item = -1;           // item index; -1: none
    };
    std::string file;                 // the scenario's own file, as the loader named it
    std::vector<Location> locations;  // in table order: [0] is the start
    std::vector<Exit> exits;
    std::vector<Item> items;
    std::vector<Action> actions;
    std::vector<ItemWord> itemWords;  // in the order of the text
};

struct Report {
    bool ran = false;                      // false: the scenario could not be read at all
    std::vector<Diagnostic> diagnostics;   // in the order of the text
    WorldGraph graph;                      // of the scenario itself (not its continuations)
    bool HasErrors() const;
};

// Checks the scenario file and, after it, every continuation file it names
// (each once).  Relative names are taken from `gameFolder` (the working
// folder when empty), as the game takes them.
Report CheckScenario(const std::string& path, const std::string& gameFolder = {});

// CheckScenario for a text held in memory (Windows-1251 lines, as the editor
// holds them), read as the game would read it saved as `path`: no file is
// written.  Its include lines are read from the folder of `path`, then from
// `gameFolder`, as the game reads them; its diagnostics name `path`.
Report CheckText(const std::vector<std::string>& lines, const std::string& path,
                 const std::string& gameFolder = {});

// The world of one scenario file alone, its continuations left unread: the
// graph CheckScenario gives for it.  No locations when it cannot be loaded.
WorldGraph ScenarioWorld(const std::string& path, const std::string& gameFolder = {});

// ScenarioWorld for a text held in memory, as CheckText reads it.
WorldGraph TextWorld(const std::vector<std::string>& lines, const std::string& path,
                     const std::string& gameFolder);

// "PATH:LINE:COLUMN: ошибка: TEXT" ("предупреждение", "примечание").
std::string FormatDiagnostic(const Diagnostic& d);

// The diagnostic a line in that form gives (as mirvol-check and
// `mirvol-play --check` print them); nothing for any other line.
std::optional<Diagnostic> ParseDiagnostic(std::string_view line);

// The quoted text that, alone on the line above, silences the warnings and
// notes of the line below it (errors are always reported).
inline constexpr char kSilenceComment[] = "не проверять";

}  // namespace mirvol::check
