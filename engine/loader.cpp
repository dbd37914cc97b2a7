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
    std::vector<LoadError>* errors = nullptr;  // reading on: the errors met so far
};

// A script error of the load: reading on, it is noted and the caller goes
// on (true); else, or past the most errors noted, it ends the load.
bool NoteOrFail(Load& load, int code, const std::optional<SourcePlace>& place) {
    if (!load.errors || static_cast<int>(load.errors->size()) >= kMaxLoadErrors)
        ScriptErrorAt(code, place);
    load.errors->push_back({code, place, {}, 0});
    return true;
}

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
    if (at < 0) return;
    long long size = -1;
    if (const int fd = ::fileno(file); fd >= 0 && ::fstat(fd, &info) == 0) {
        size = info.st_size;
    } else if (std::fseek(file, 0, SEEK_END) == 0) {  // a text held in memory
        size = std::ftell(file);
        std::fseek(file, at, SEEK_SET);
    }
    if (size <= at) return;
    const long long left = size - at;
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
    // Reading on, a line that cannot be included reads as an empty line.
    const std::optional<std::string> name = reader.Name();
    if (!name || g.IncludeDepth >= kMaxIncludeDepth || ++load.openings > kMaxIncludeOpenings)
        if (NoteOrFail(load, err::CannotInclude, caret)) return;

    FileIdentity id{};
    const std::optional<std::filesystem::path> found = FindIncludeFile(*name, folder, g.LookupFolder);
    if (!found && NoteOrFail(load, err::CannotInclude, caret)) return;
    const std::filesystem::path& path = *found;
    File included = OpenRegularFile(path.string(), &id);
    if (!included && NoteOrFail(load, err::CannotInclude, caret)) return;
    for (int i = 0; i < g.IncludeDepth; ++i)
        if (load.reading[i] == id && NoteOrFail(load, err::CannotInclude, caret)) return;  // a cycle

    const char* first = load.end;
    {
        Reading reading(load, id);
        if (!ReadOpenFile(load, included.get(), path) && NoteOrFail(load, err::CannotInclude, caret))
            return;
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

// A failure of the load itself, by its code (errors.h), which stays in
// LastErrorCode().
void ShowLoadError(int code) {
    std::string_view text;
    switch (code) {
    case err::NoMemory: text = "No Memory"; break;
    case err::CannotRead: text = "Error Loading"; break;
    default: text = "Нет локаций"_cp; break;
    }
    ForgetErrorPlace();
    g.LastErrorCode = code;
    ShowMessage(text, "Error");
}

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

namespace {

// ReadScenarioFile; `text`, when given, is read in place of the file, and
// `errors`, when given, collects the include errors read on through.
bool ReadMainFile(char*& destination, const char* fileName, std::optional<std::string_view> text,
                  std::vector<LoadError>* errors) {
    if (!g.ScenarioText || !fileName) return false;
    FileIdentity id{};
    const std::filesystem::path path = fileName;
    static char empty[1] = {};
    File file = text ? File(::fmemopen(text->empty() ? empty : const_cast<char*>(text->data()),
                                       text->size(), "r"))
                     : OpenRegularFile(fileName, &id);
    if (!file) return false;

    if (destination == g.ScenarioText.get()) g.Sources.Clear();  // a text read afresh
    Load load{destination, g.ScenarioText.get() + kMaxTextChars, false, {}};
    load.full = load.end >= load.limit;
    load.errors = errors;
    bool read = false;
    {
        Reading reading(load, id);
        read = ReadOpenFile(load, file.get(), path);
    }
    destination = load.end;
    return read;
}

// LoadScenario, reading on through script errors when `report` is given.
bool LoadText(const char* fileName, const std::filesystem::path& gameFolder,
              std::optional<std::string_view> source, LoadReport* report) {
    g.ScenarioText.reset();
    char* block = g.TextAllocationFails ? nullptr : new (std::nothrow) char[kTextSize];
    if (!block) {
        ShowLoadError(err::NoMemory);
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
        if (!ReadMainFile(end, fileName, source, report ? &report->errors : nullptr)) {
            ShowLoadError(err::CannotRead);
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
        ScanLabels(report ? &report->errors : nullptr);
        if (g.LocationTable[0].Name[0] == '\0') {
            ShowLoadError(err::NoLocations);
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
    } catch (const ScriptFailure& failure) {
        Abandon();
        if (!report) throw;
        report->errors.push_back({failure.code(), LastErrorPlace(), {}, 0});
        report->ended = true;
        return false;
    } catch (...) {
        Abandon();
        throw;
    }
}

}  // namespace

bool ReadScenarioFile(char*& destination, const char* fileName) {
    return ReadMainFile(destination, fileName, std::nullopt, nullptr);
}

bool LoadScenario(const char* fileName, const std::filesystem::path& gameFolder) {
    return LoadText(fileName, gameFolder, std::nullopt, nullptr);
}

LoadReport LoadScenarioReadingOn(const char* fileName, const std::filesystem::path& gameFolder,
                                 std::optional<std::string_view> text) {
    LoadReport report;
    report.loaded = LoadText(fileName, gameFolder, text, &report);
    return report;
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
        ShowLoadError(err::NoMemory);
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
