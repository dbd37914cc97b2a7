/*
 * Writes and reads a saved game as LF-ended lines: a fixed first line, a version, the scenario and
 * playing file names each with the hash of its text, the location, three flags, the item count,
 * each item's label and place, and finally a hash of everything before. FormatSavedGame writes
 * these lines and ParseSavedGame reads them back, checking only the form. FitsLoadedGame then
 * checks them against the scenario loaded now, and only after that does ApplySavedGame put them
 * into the engine state.
 */
#include "controller/savegame.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/labels.h"
#include "engine/places.h"
#include "engine/reader.h"
#include "engine/snapshot.h"
#include "scenario/unicode.h"

namespace mirvol {

namespace {

constexpr std::string_view kMagic = "Мирвол: сохранённая игра";
constexpr std::string_view kVersion = "2";
// Version 1 wrote file names as they were, which a name holding a line end
// broke; such files still load.
constexpr std::string_view kRawNamesVersion = "1";

// A Windows-1251 text as one line of the file.
std::string EncodeText(std::string_view win) {
    // Bytes below 32, byte 0x98 and the backslash become \xHH with lowercase digits, and the runs
    // between them go through Utf8FromWin. Example: a, LF, b gives a\x0ab.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    std::size_t plain = 0;
    for (std::size_t i = 0; i < win.size(); ++i) {
        const auto c = static_cast<unsigned char>(win[i]);
        if (c >= 32 && c != 0x98 && c != '\\') continue;
        out += Utf8FromWin(win.substr(plain, i - plain));
        out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        plain = i + 1;
    }
    return out + Utf8FromWin(win.substr(plain));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The inverse of EncodeText; false on a broken escape.
bool DecodeText(std::string_view line, std::string& win) {
    win.clear();
    std::size_t plain = 0;
    // Each escape needs exactly four characters (a backslash, x and two lowercase hex digits), so
    // \x0A fails, as does a backslash near the end. Text between escapes goes through WinFromUtf8.
    for (std::size_t i = line.find('\\'); i != std::string_view::npos; i = line.find('\\', plain)) {
        if (i + 4 > line.size() || line[i + 1] != 'x') return false;
        const int high = HexDigit(line[i + 2]);
        const int low = HexDigit(line[i + 3]);
        if (high < 0 || low < 0) return false;
        win += WinFromUtf8(line.substr(plain, i - plain));
        win += static_cast<char>(high * 16 + low);
        plain = i + 4;
    }
    win += WinFromUtf8(line.substr(plain));
    return true;
}

// A file name, its bytes kept but a control byte, DEL and a backslash
// written as \xHH, so that any name is one line and comes back the same.
std::string EscapeName(std::string_view name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c != 127 && c != '\\')
            out += ch;
        else
            out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
    return out;
}

// The inverse of EscapeName; false on a broken escape.
bool UnescapeName(std::string_view line, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            name += line[i];
            continue;
        }
        if (i + 4 > line.size() || line[i + 1] != 'x') return false;
        const int high = HexDigit(line[i + 2]);
        const int low = HexDigit(line[i + 3]);
        if (high < 0 || low < 0) return false;
        name += static_cast<char>(high * 16 + low);
        // Skips the rest of the escape; the loop's ++i then passes the last digit.
        i += 3;
    }
    return true;
}

// Always 16 lowercase digits, most significant first: 255 gives 00000000000000ff.
std::string Hex(std::uint64_t value) {
    char digits[16];
    for (int i = 15; i >= 0; --i, value >>= 4) digits[i] = "0123456789abcdef"[value & 15];
    return {digits, 16};
}

bool ParseHex(std::string_view text, std::uint64_t& value) {
    // Exactly 16 digits, as Hex writes them, and from_chars must consume all of them.
    if (text.size() != 16) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + 16, value, 16);
    return error == std::errc() && end == text.data() + 16;
}

bool ParseCount(std::string_view text, int limit, int& value) {
    // At most four characters with a value from 0 to limit, so "-1", "12345" and "1x" all fail.
    if (text.empty() || text.size() > 4) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0 &&
           value <= limit;
}

bool ParseFlag(std::string_view text, bool& value) {
    if (text != "0" && text != "1") return false;
    value = text == "1";
    return true;
}

// The lines of a file, each without its LF; a last line must have its LF.
class Lines {
public:
    explicit Lines(std::string_view bytes) : rest_(bytes) {}
    bool Next(std::string_view& line) {
        const std::size_t end = rest_.find('\n');
        if (end == std::string_view::npos) return false;
        line = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return true;
    }
    bool Text(std::string& win) {
        std::string_view line;
        return Next(line) && DecodeText(line, win);
    }
    bool AtEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

}  // namespace

std::string AbsoluteName(const std::string& file) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(file, failed);
    // On a file system error the name is kept as given; otherwise . and .. parts are folded away.
    return failed ? file : absolute.lexically_normal().string();
}

std::uint64_t HashBytes(std::string_view bytes) {
    // Each byte is xored into the hash, which is then multiplied, in 64-bit arithmetic that wraps.
    // An empty text hashes to the starting value.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::uint64_t LoadedTextHash() {
    return g.ScenarioText ? HashBytes(g.ScenarioText.get()) : 0;
}

SavedGame SaveCurrentGame(const std::string& scenarioFile, std::uint64_t scenarioHash,
                          std::uint64_t playingHash) {
    SavedGame s;
    s.scenarioFile = scenarioFile;
    s.scenarioHash = scenarioHash;
    s.playingFile = AbsoluteName(g.ScenarioFile);
    s.playingHash = playingHash;
    s.location = g.CurrentLocation;
    s.gameOver = g.GameOver;
    s.helpAllowed = g.HelpAllowed;
    s.dropAllowed = g.DropAllowed;
    const int items = ItemCount();
    s.items.reserve(items);
    for (int i = 0; i < items; ++i) s.items.emplace_back(g.ItemTable[i].Name, g.ItemTable[i].Place);
    return s;
}

std::string FormatSavedGame(const SavedGame& s) {
    std::string out;
    const auto line = [&out](std::string_view value) {
        out += value;
        out += '\n';
    };
    line(kMagic);
    line(kVersion);
    line(EscapeName(s.scenarioFile));
    line(Hex(s.scenarioHash));
    line(EscapeName(s.playingFile));
    line(Hex(s.playingHash));
    line(EncodeText(s.location));
    line(s.gameOver ? "1" : "0");
    line(s.helpAllowed ? "1" : "0");
    line(s.dropAllowed ? "1" : "0");
    // The count is written in decimal, and ParseCount reads it back only up to kTableSlots.
    line(std::to_string(s.items.size()));
    for (const auto& [label, place] : s.items) {
        line(EncodeText(label));
        line(EncodeText(place));
    }
    // The check line hashes every line before it, their LFs included, and is itself LF-ended.
    line(Hex(HashBytes(out)));
    return out;
}

bool ParseSavedGame(std::string_view bytes, SavedGame& s) {
    // The last line is the hash of everything before it.
    if (bytes.size() < 18 || bytes.back() != '\n') return false;
    // Searching from size-2 skips the final LF, so last is the LF that ends the line before the
    // hash.
    const std::size_t last = bytes.rfind('\n', bytes.size() - 2);
    if (last == std::string_view::npos) return false;
    std::uint64_t hash = 0;
    if (!ParseHex(bytes.substr(last + 1, bytes.size() - last - 2), hash) ||
        hash != HashBytes(bytes.substr(0, last + 1)))
        return false;

    Lines lines(bytes.substr(0, last + 1));
    std::string_view line;
    int items = 0;
    bool over = false;
    if (!lines.Next(line) || line != kMagic || !lines.Next(line)) return false;
    // Version 1 files take names verbatim, version 2 files unescape them, and any other version is
    // refused.
    const bool raw = line == kRawNamesVersion;
    if (!raw && line != kVersion) return false;
    const auto name = [&](std::string& out) {
        if (!lines.Next(line)) return false;
        if (raw) {
            out = line;
            return true;
        }
        return UnescapeName(line, out);
    };
    if (!name(s.scenarioFile)) return false;
    if (!lines.Next(line) || !ParseHex(line, s.scenarioHash) || !name(s.playingFile)) return false;
    if (!lines.Next(line) || !ParseHex(line, s.playingHash) || !lines.Text(s.location) ||
        !lines.Next(line) || !ParseFlag(line, over) || !lines.Next(line) ||
        !ParseFlag(line, s.helpAllowed) || !lines.Next(line) || !ParseFlag(line, s.dropAllowed) ||
        !lines.Next(line) || !ParseCount(line, kTableSlots, items))
        return false;
    s.gameOver = over ? 1 : 0;
    // The item list is sized from the count first, and then each item reads two encoded lines, its
    // label and its place.
    s.items.assign(static_cast<std::size_t>(items), {});
    for (auto& [label, place] : s.items)
        if (!lines.Text(label) || !lines.Text(place)) return false;
    // Lines left over after the items, or an empty file name, make the file invalid.
    return lines.AtEnd() && !s.scenarioFile.empty() && !s.playingFile.empty();
}

bool FitsLoadedGame(const SavedGame& s) {
    // The location must leave room for its terminator within kLocationSize, hold no NUL, and have
    // a body in the loaded text.
    if (s.location.empty() || s.location.size() >= kLocationSize ||
        s.location.find('\0') != std::string::npos ||
        !LocationBody(s.location.c_str()))
        return false;
    if (static_cast<int>(s.items.size()) != ItemCount()) return false;
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        const auto& [label, place] = s.items[i];
        // Items must match the loaded table one for one, in order and by label, and each place
        // must be one that ItemPlaceCanBe allows.
        if (label != g.ItemTable[i].Name || !ItemPlaceCanBe(static_cast<int>(i), place))
            return false;
    }
    // The directives of the file playing never change while it plays.
    return s.helpAllowed == g.HelpAllowed && s.dropAllowed == g.DropAllowed;
}

void ApplySavedGame(const SavedGame& s) {
    GameSnapshot state;
    TakeSnapshot(state);  // the text loaded, with the saved game's places put in
    for (std::size_t i = 0; i < s.items.size(); ++i)
        CopyField(state.places[i], kLabelSize, s.items[i].second.c_str());
    CopyField(state.location, kLocationSize, s.location.c_str());
    // The read position becomes the offset of the location's body, as LocationBody finds it,
    // within the snapshot's text.
    state.position = LocationBody(state.location) - state.text.get();
    state.gameOver = s.gameOver;
    state.helpAllowed = s.helpAllowed;
    state.dropAllowed = s.dropAllowed;
    PutBack(state);
}

}  // namespace mirvol
