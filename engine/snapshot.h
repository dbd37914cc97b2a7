// What a game's state is, in one place: what is taken between two commands
// and put back (undo, a failed load, save games), a compact key of it for
// comparing and hashing world states, and the questions other parts ask
// about it.
//
// Everything a game's future depends on is the scenario text loaded (the
// main file, or the file a continuation went on in), the player's location
// and the cursor resting on it, every item's place, the game-over flag and
// the "nohelp"/"nodrop" directives.  Everything else in the engine's state
// is rebuilt from the text (the tables, their indexes, the source map) or
// only lives while a command runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/state.h"

namespace mirvol {

// The number of item slots in use (they are always slots 0..n-1).
int ItemCount();

// The item's place: a location's label, "#inve", "#уничтожена" or "".
std::string_view ItemPlace(int slot);

// Whether the player carries the item.
bool IsCarried(int slot);

// The slots of the carried items, in table order.
std::vector<int> CarriedItems();

// The label of the location the player is in (drawn last).
std::string_view PlayerLocation();

// The slot of the player's location, or -1 when its label names none.
int PlayerLocationSlot();

// The file playing now, as it was named when loaded.
const std::string& PlayingFile();

// The whole state of a game between two commands.
struct GameSnapshot {
    std::shared_ptr<char[]> text;               // the text loaded, kept alive
    std::shared_ptr<const SourceMap> sources;   // where its characters came from
    std::string playingFile;                    // g.ScenarioFile
    std::string lookupFolder;                   // g.LookupFolder
    std::ptrdiff_t position = 0;                // ScanPos - text
    char location[kLocationSize]{};             // g.CurrentLocation
    int items = 0;                              // item slots in use
    char places[kTableSlots][kLabelSize]{};     // each item's place, by slot
    int gameOver = 0;
    bool helpAllowed = true;
    bool dropAllowed = true;
};

// Copies the state of the game into `s`, reusing its storage.  Without a
// scenario text held, `s` holds no game.
void TakeSnapshot(GameSnapshot& s);

// Whether the game is in the state `s` holds (texts compared by identity).
bool InState(const GameSnapshot& s);

// Puts the state back.  A text other than the one loaded is put back with
// its tables (the labels are scanned again) and its source map; a
// snapshot of no game leaves none.  Draws nothing.
void PutBack(const GameSnapshot& s);

// Sets the game in progress aside for the life of the object: its snapshot
// is taken, the engine's output goes to `display` and nobody observes it
// (another game may be loaded and read meanwhile); when the object goes the
// snapshot is put back (the game's text, tables and places, its cursor),
// with the game's display, observer and last script error.  Taken between
// two commands, as a snapshot is.
class GameAside {
public:
    explicit GameAside(Display& display);
    ~GameAside();
    GameAside(const GameAside&) = delete;
    GameAside& operator=(const GameAside&) = delete;

private:
    GameSnapshot game_;
    Display* out_;
    PlayObserver* observer_;
    std::optional<SourcePlace> errorPlace_;
    int errorCode_;
};

// Compact keys of world states: two states of one game have equal keys
// exactly when they are the same state, and a key puts its state back.  A
// key is a few bytes and one byte per item:
//
//     file   flags   location   place of item 0, 1, ...
//
// `file` numbers the texts this coder has met (continuations), `flags` hold
// game over, help and drop allowed, `location` is the slot of the player's
// location (the cursor resting on its body, as between commands), and a
// place is 0 (none), a location's slot + 1, "#inve", "#уничтожена" or a
// number for any other place the game wrote.  A state whose cursor rests
// elsewhere gets a longer, still exact key.
//
// A coder belongs to one game: it keeps the texts, tables and source maps
// of the files met so that putting back a state of another file costs a
// copy, not a scan.
class StateKeys {
public:
    StateKeys();
    ~StateKeys();
    StateKeys(const StateKeys&) = delete;
    StateKeys& operator=(const StateKeys&) = delete;

    // The key of the game's state now, into `key` (its storage reused).  A
    // scenario text must be held.
    void Take(std::string& key);

    // Puts back the state of a key this coder made.  Draws nothing.
    void PutBack(std::string_view key);

    // The number of the file playing in a key, and the files met so far.
    static int FileOf(std::string_view key) { return static_cast<unsigned char>(key[0]); }
    const std::string& FileName(int file) const;
    const char* FileText(int file) const;
    const SourceMap& FileSources(int file) const;
    int Files() const;

private:
    struct File;
    int FileNow();
    static void Install(const File& file);
    static std::uint8_t PlaceCode(const char* place);
    void PutPlace(std::string_view key, std::size_t& at, int slot);

    std::vector<std::unique_ptr<File>> files_;
    int last_ = -1;                    // the file met last
    std::vector<std::string> others_;  // places that are no location, by number
};

}  // namespace mirvol
