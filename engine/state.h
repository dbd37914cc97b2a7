// The engine's whole state.  There is only ever one game, so the engine is a
// set of free functions over the one global `g`.  ResetGameState() puts
// everything back as at program start (tests and fuzzers start from it).
//
// Every text is Windows-1251 bytes in a fixed field; the k*Size constants
// below are the field sizes, NUL included, and nothing is written past them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/sourcemap.h"

namespace mirvol {

class Display;
class PlayObserver;
struct ItemNameIndex;  // labels.cpp

constexpr int kTextSize = 100000;           // the scenario text block
constexpr int kMaxTextChars = kTextSize - 1;
constexpr int kTokenSize = 128;             // token text: 127 characters
constexpr int kLabelSize = 32;              // entry label and item place: 31
constexpr int kLocationSize = 64;           // CurrentLocation: 63
constexpr int kTableSlots = 128;            // rows of each entry table
constexpr int kLineSize = 256;              // one printed text line: 255
constexpr int kWordSize = 64;               // a command word or verb: 63
constexpr int kIndexBuckets = 256;          // hash buckets per entry table

enum class TokenKind : std::uint8_t {
    NoToken = 0,       // the character at ScanPos cannot start a token
    Delimiter = 1,     // one delimiter, the end of a line or of the text
    Number = 3,
    Keyword = 4,       // Code: the keyword's code
    Word = 5,
    Quoted = 6,        // Text without its quotes
    ActionName = 7,    // Code: action slot + 1
    ItemName = 8,      // Code: item slot + 1
    LocationName = 9,  // Code: location slot + 1
};

constexpr std::uint8_t kEndOfLineCode = 254;
constexpr std::uint8_t kEndOfTextCode = 10;

struct Token {
    char Text[kTokenSize];  // folded to small letters for a word
    TokenKind Kind;
    std::uint8_t Code;      // meaning depends on Kind
};

struct EntryRow {               // a location or an action
    char Name[kLabelSize];      // the label; empty: the slot is free
    const char* Body;           // just after the head character
};

struct ItemRow {
    char Name[kLabelSize];
    char Place[kLabelSize];     // a location label, "#inve", "#уничтожена" or ""
    const char* Body;
};

// A hash index over one entry table's Names (lookup.cpp): open addressing,
// linear probing, at most half full.
struct LabelIndex {
    std::uint32_t Hash[kIndexBuckets];  // the hash of the Name in Slot
    std::uint8_t Slot[kIndexBuckets];   // table slot + 1; 0: an empty bucket
    int Run;                            // slots 0..Run-1 are used and indexed
};

struct GameState {
    // loader.cpp
    std::shared_ptr<char[]> ScenarioText;  // kTextSize bytes, or none held;
                                           // shared so that a saved state can
                                           // keep the text it belongs to
    std::string ScenarioFile;              // the file it was loaded from, as named
    std::string LookupFolder;              // where relative file names are looked up
                                           // first; empty: the working folder
    bool HelpAllowed = true;               // cleared by "nohelp"
    bool DropAllowed = true;               // cleared by "nodrop"/"подключить"
    int IncludeDepth = 0;                  // files being read, nested
    bool TextAllocationFails = false;      // tests: the text block cannot be had
    SourceMap Sources;                     // where each character of the text came from

    // reader.cpp
    const char* ScanPos = nullptr;         // the one reading cursor
    Token CurrentToken{};                  // the token read last
    int TokenLength = 0;                   // characters it consumed (UnreadToken)
    const char* TokenStart = nullptr;      // its first character, after the blanks
    EntryRow LocationTable[kTableSlots]{};
    EntryRow ActionTable[kTableSlots]{};
    ItemRow ItemTable[kTableSlots]{};

    // lookup.cpp
    LabelIndex LocationIndex{};            // over LocationTable's Names
    LabelIndex ActionIndex{};              // over ActionTable's Names
    LabelIndex ItemIndex{};                // over ItemTable's Names

    // labels.cpp
    std::shared_ptr<const ItemNameIndex> ItemNames;  // every name of the items in use, made
                                                     // at the first lookup by name; none:
                                                     // not made since the tables last changed

    // view.cpp
    char CurrentLocation[kLocationSize]{}; // label of the location drawn last

    // commands.cpp
    int GameOver = 0;                      // set by "выход" and final locations

    // actions.cpp
    int RunDepth = 0;                      // nested action runs in progress
    int RunsInCommand = 0;                 // runs since the outermost one began

    // commands.cpp, errors.cpp
    const char* CommandLine = nullptr;     // the typed line being interpreted, or none
    std::optional<SourcePlace> LastErrorPlace;  // of the last script error, if it had one
    int LastErrorCode = -1;                // of the last script error; -1: none

    // output.cpp
    const SourcePlace* ShownPlace = nullptr;  // the place of the box being shown, or none
    int MainPane = 0;                      // pane ids: 0 until a game starts
    int SightPane = 0;
    int InventoryPane = 0;
    int ExitsPane = 0;
    int PrintedLines = 0;                  // by the action runs of this command
    long PrintedBytes = 0;
    Display* Out = nullptr;                // where the engine's output goes

    // observer.h
    PlayObserver* Observer = nullptr;      // told what play reaches; none: no cost
};

extern GameState g;

// Back to the state at program start.  The display is kept.
void ResetGameState();

}  // namespace mirvol
