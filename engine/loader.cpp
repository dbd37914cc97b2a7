#include "engine/loader.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "engine/codepage.h"
#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/files.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/lookup.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/sourcemap.h"
#include "engine/state.h"

namespace mirvol {

namespace {

// Where the cursor rests when no game is loaded: reading it gives only the
// end of the text.
constexpr char kNoText[] = "";

static_assert(kMaxIncludedBytes == 2 * kTextSize, "the text and as much again of include lines");

// One load in progress: where the next character goes and the files being
// read, outermost first.
struct Load {
    char* end;
    const char* limit;   // the text is full when end reaches it
    bool full;
    FileIdentity reading[kMaxIncludeDepth];
    int openings = 0;       // include files opened so far
    int includedBytes = 0;  // bytes read so far from included files
};

// Counts one byte read from the file being read; past the budget of
// included text the load ends with the include error.  The outermost file
// is not counted: the text block bounds what is kept of it.
inline void CountByte(Load& load) {
    if (g.IncludeDepth > 1 && ++load.includedBytes > kMaxIncludedBytes)
        ScriptError(err::CannotInclude);
}

// One more file being read, for as long as it is read.
class Reading {
public:
    Reading(Load& load, FileIdentity id) { load.reading[g.IncludeDepth++] = id; }
    ~Reading() { --g.IncludeDepth; }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
};

void Append(Load& load, char c) {
    if (load.end >= load.limit) {
        load.full = true;
        return;
    }
    *load.end++ = c;
    if (load.end >= load.limit) load.full = true;
}

bool ReadOpenFile(Load& load, std::FILE* file, const std::filesystem::path& path);

// The text is full and `file` may hold more: what it holds from here on is
// left out.  The innermost file that still had some says where the cut
// falls; the files around it add what they leave out.
void NoteCut(Load& load, std::FILE* file) {
    struct stat info {};
    const long at = std::ftell(file);
    if (at < 0 || ::fstat(::fileno(file), &info) != 0 || info.st_size <= at) return;
    const long long left = static_cast<long long>(info.st_size) - at;
    if (g.Sources.cut) {
        g.Sources.cut->ignored += left;
        return;
    }
    *load.end = '\0';  // the text so far, as a string, to locate the line in
    const std::optional<SourcePlace> place =
        PlaceInText(g.Sources, g.ScenarioText.get(), static_cast<int>(load.end - g.ScenarioText.get()));
    if (place) g.Sources.cut = TextCut{*place, left};
}

int TextOffset(const char* p) { return static_cast<int>(p - g.ScenarioText.get()); }

// The include line after a '^' (the character `caret` of the text would
// have been): reads the named file in place of the line.
void Include(Load& load, std::FILE* file, const std::filesystem::path& folder,
             const std::optional<SourcePlace>& caret) {
    IncludeNameReader reader;
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        CountByte(load);
        if (!reader.Feed(static_cast<char>(c))) break;
    }
    const std::optional<std::string> name = reader.Name();
    if (!name || g.IncludeDepth >= kMaxIncludeDepth || ++load.openings > kMaxIncludeOpenings)
        ScriptErrorAt(err::CannotInclude, caret);

    FileIdentity id{};
    const std::optional<std::filesystem::path> found = FindIncludeFile(*name, folder, g.LookupFolder);
    if (!found) ScriptErrorAt(err::CannotInclude, caret);
    const std::filesystem::path& path = *found;
    File included = OpenRegularFile(path.string(), &id);
    if (!included) ScriptErrorAt(err::CannotInclude, caret);
    for (int i = 0; i < g.IncludeDepth; ++i)
        if (load.reading[i] == id) ScriptErrorAt(err::CannotInclude, caret);  // a cycle

    const char* first = load.end;
    {
        Reading reading(load, id);
        if (!ReadOpenFile(load, included.get(), path)) ScriptErrorAt(err::CannotInclude, caret);
    }
    // A last line without its line end would run into the including line.
    if (!load.full && load.end > first && load.end[-1] != '\n') {
        if (load.end[-1] != '\r') Append(load, '\r');
        Append(load, '\n');
    }
}

// Reads an open file, plain or encoded, to its end or until the text is
// full, and notes in the source map where its characters went.  False on a
// read error.
bool ReadOpenFile(Load& load, std::FILE* file, const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    const int source = g.Sources.AddFile(path.string());
    g.Sources.Mark(TextOffset(load.end), source, 1, 1);
    char head[3];
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    if (std::ferror(file)) return false;
    const bool encoded = IsEncoded(std::string_view(head, got));
    if (!encoded) std::rewind(file);

    EncodingCounter counter;
    // Only included files count against the budget; the file is read by
    // this thread alone, so the stream's lock is not taken for each byte.
    const bool counted = g.IncludeDepth > 1;
    int c = 0;
    while (!load.full && (c = getc_unlocked(file)) != EOF) {
        if (counted) CountByte(load);
        char byte = static_cast<char>(c);
        if (encoded) byte = counter.Decode(byte);
        const char win = DosCharToWin(byte);
        if (!encoded && win == '^') {
            *load.end = '\0';  // the text so far, as a string, to locate the line in
            const std::optional<SourcePlace> caret =
                PlaceInText(g.Sources, g.ScenarioText.get(), TextOffset(load.end));
            Include(load, file, folder, caret);
            // The include line's line feed and what follows are this file's again.
            if (caret) g.Sources.Mark(TextOffset(load.end), source, caret->line, caret->column + 1);
        } else {
            Append(load, win);
        }
    }
    if (load.full && !std::ferror(file)) NoteCut(load, file);
    return !std::ferror(file);
}

// No game: no text, empty tables, a cursor that reads nothing.
void Abandon() {
    ReleaseScenarioText();
    ClearTables();
    g.ScanPos = kNoText;
}

// Everything a load replaces, kept while another file is loaded.
struct SavedGame {
    std::shared_ptr<char[]> text;
    std::string file;
    SourceMap sources;
    EntryRow locations[kTableSlots];
    EntryRow actions[kTableSlots];
    ItemRow items[kTableSlots];
    bool helpAllowed;
    bool dropAllowed;
    int gameOver;
    const char* scanPos;
    Token token;
    int tokenLength;
};

// Exchanges everything a load replaces with `s`; the reader's label indexes
// follow the tables.
void Exchange(SavedGame& s) {
    std::swap(s.text, g.ScenarioText);
    std::swap(s.file, g.ScenarioFile);
    std::swap(s.sources, g.Sources);
    std::swap(s.locations, g.LocationTable);
    std::swap(s.actions, g.ActionTable);
    std::swap(s.items, g.ItemTable);
    std::swap(s.helpAllowed, g.HelpAllowed);
    std::swap(s.dropAllowed, g.DropAllowed);
    std::swap(s.gameOver, g.GameOver);
    std::swap(s.scanPos, g.ScanPos);
    std::swap(s.token, g.CurrentToken);
    std::swap(s.tokenLength, g.TokenLength);
    ReindexTables();
}

void ShowLoadError(std::string_view text) { ShowMessage(text, "Error"); }

}  // namespace

std::string TextCutMessage(const TextCut& cut) {
    // The pieces are kept as views first: clang 14 crashes building a string
    // straight from these literals.
    constexpr std::string_view kLonger = "Сценарий длиннее "_cp;
    constexpr std::string_view kNotRead = " знаков: с этого места не прочитано "_cp;
    constexpr std::string_view kChars = " знаков"_cp;
    std::string text(kLonger);
    text += std::to_string(kMaxTextChars);
    text += kNotRead;
    text += std::to_string(cut.ignored);
    text += kChars;
    return text;
}

bool ReadScenarioFile(char*& destination, const char* fileName) {
    if (!g.ScenarioText || !fileName) return false;
    FileIdentity id{};
    const std::filesystem::path path = fileName;
    File file = OpenRegularFile(fileName, &id);
    if (!file) return false;

    if (destination == g.ScenarioText.get()) g.Sources.Clear();  // a text read afresh
    Load load{destination, g.ScenarioText.get() + kMaxTextChars, false, {}};
    load.full = load.end >= load.limit;
    bool read = false;
    {
        Reading reading(load, id);
        read = ReadOpenFile(load, file.get(), path);
    }
    destination = load.end;
    return read;
}

bool LoadScenario(const char* fileName, const std::filesystem::path& gameFolder) {
    g.ScenarioText.reset();
    char* block = g.TextAllocationFails ? nullptr : new (std::nothrow) char[kTextSize];
    if (!block) {
        ShowLoadError("No Memory");
        Abandon();
        return false;
    }
    g.ScenarioText.reset(block);
    g.ScenarioFile = fileName ? fileName : "";
    g.LookupFolder = gameFolder.string();
    g.IncludeDepth = 0;
    ForgetErrorPlace();
    try {
        char* end = block;
        if (!ReadScenarioFile(end, fileName)) {
            ShowLoadError("Error Loading");
            Abandon();
            return false;
        }
        *end = '\0';
        // Said before anything the cut may break is read.
        if (const std::optional<TextCut>& cut = g.Sources.cut) {
            const std::string text = TextCutMessage(*cut);
            ShowMessageAt(text, "Warning", &cut->place);
        }

        g.ScanPos = block;
        ScanLabels();
        if (g.LocationTable[0].Name[0] == '\0') {
            ShowLoadError("Нет локаций"_cp);
            Abandon();
            return false;
        }

        g.HelpAllowed = true;
        g.DropAllowed = true;
        g.GameOver = 0;
        g.ScanPos = block;
        if (EntryHas(kw::NoHelp)) g.HelpAllowed = false;
        if (EntryHas(kw::NoDrop)) g.DropAllowed = false;

        g.ScanPos = g.LocationTable[0].Body - 1;
        return true;
    } catch (...) {
        Abandon();
        throw;
    }
}

bool StartGame(const char* fileName, const std::filesystem::path& gameFolder) {
    if (!LoadScenario(fileName, gameFolder)) return false;
    ReadToken();
    g.MainPane = kMainPaneId;
    g.SightPane = kSightPaneId;
    g.InventoryPane = kInventoryPaneId;
    g.ExitsPane = kExitsPaneId;
    return true;
}

bool LoadScenarioKeepingOld(const char* fileName) {
    std::unique_ptr<SavedGame> saved(new (std::nothrow) SavedGame{});
    if (!saved) {
        ShowLoadError("No Memory");
        return false;
    }
    const std::string gameFolder = g.LookupFolder;
    Exchange(*saved);  // the old game out of the way, a clean one in its place
    try {
        if (LoadScenario(fileName, gameFolder)) return true;  // the old text goes with `saved`
    } catch (...) {
        Exchange(*saved);
        throw;
    }
    Exchange(*saved);
    return false;
}

void ReleaseScenarioText() { g.ScenarioText.reset(); }
bool HasScenarioText() { return g.ScenarioText != nullptr; }

}  // namespace mirvol
