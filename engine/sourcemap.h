// Where each character of the scenario text came from.
//
// The loader assembles one text from a scenario file and the files its
// include lines name (encoded files decoded).  While it reads, it notes one
// range per stretch of the text that comes from one file without a break:
// the first character's file, line and column.  Lines and columns inside a
// range are counted from the text itself, so the map costs a few entries per
// file, not one per character.  Only errors ask it anything; the line ends
// of the text are noted the first time a place is asked past them, so every
// answer costs a search, never a count from the range's start.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mirvol {

// A place in a scenario file, as shown to the author.
struct SourcePlace {
    std::string file;   // the path as the loader opened it; "команда" (UTF-8) for a typed line
    int line = 0;       // 1-based
    int column = 0;     // 1-based, in characters (one byte each in the file)
    std::string entry;  // Windows-1251: the entry's head and label ("#зал"), or empty
    bool operator==(const SourcePlace&) const = default;
};

// The file name a place in the player's typed command carries (UTF-8).
inline constexpr char kCommandFile[] = "команда";

struct SourceRange {
    int start;   // offset in the text of the range's first character
    int file;    // index into SourceMap::files
    int line;    // of the first character
    int column;  // of the first character
};

// Where a text longer than the block takes stops: the place of the first
// character left out and how many characters of the files being read were
// left out from there on.
struct TextCut {
    SourcePlace place;
    long long ignored = 0;
};

struct SourceMap {
    std::vector<std::string> files;   // every file read, in the order first read
    std::vector<SourceRange> ranges;  // ascending by start
    std::optional<TextCut> cut;       // none when everything read was kept

    void Clear();
    int AddFile(const std::string& path);  // its index
    // The text from `start` on comes from file:line:column; replaces a range
    // that begins at the same offset (one that held no characters).
    void Mark(int start, int file, int line, int column);

    // The offsets of the line feeds of the text last asked about, below
    // `scanned`; the text is written once, front to back, and read again
    // only after Clear().
    struct LineIndex {
        const char* text = nullptr;
        int scanned = 0;
        std::vector<int> feeds;
    };
    mutable LineIndex lines;
};

// The place of text[offset] (the text the map was made for, written at
// least up to offset); none when no range covers the offset.
std::optional<SourcePlace> PlaceInText(const SourceMap& map, const char* text, int offset);

// The head and label of the entry in which text[offset] stands ("#зал",
// Windows-1251): the nearest line above it, or its own, whose first
// character after blanks is '#', '$' or '@'.  Empty in the Preamble.
std::string EntryAround(const char* text, int offset);

}  // namespace mirvol
