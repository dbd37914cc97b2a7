/*
 * Turns what a recording display holds after a script line into exact text. Windows-1251 pane
 * lines and box texts become UTF-8 with control bytes escaped, through a 256-entry spelling table
 * built on first use. Each block is laid out as the echoed line, the boxes with their places, the
 * four panes and the window state. TranscriptSession keeps one display and controller across all
 * lines, so each block shows the state earlier lines left. Author lines (";;" comments, ":expect"
 * checks) are answered without playing, and PlayTranscript feeds every read line, with one
 * trailing CR dropped, to a single session.
 */
#include "play/transcript.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "play/script.h"
#include "play/walkthrough.h"
#include "scenario/unicode.h"

namespace mirvol {

namespace {

// The escape of a byte, or empty when the byte is written as text.
std::string Escape(unsigned char c) {
    switch (c) {
    case '\r': return "\\r";
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\\': return "\\\\";
    default: break;
    }
    // Printable bytes answer empty so the caller spells them as UTF-8; bytes below 32 without a
    // named escape, and 0x98, fall through to \xHH.
    if (c >= 32 && c != 0x98) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    // High nibble, then low nibble: byte 0x1b gives "\x1b", four characters, the longest spelling
    // any byte has.
    return {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
}

// How a byte is written: its escape, or its UTF-8 form; at most four bytes.
struct Spelling {
    char bytes[4];
    std::uint8_t length;
};

// The spellings of all 256 bytes, worked out once, so that a line is
// written without converting it piece by piece.
const std::array<Spelling, 256>& Spellings() {
    // A function-local static is initialised once, even with several threads, so the lambda's
    // conversions run only on the first call.
    static const std::array<Spelling, 256> spellings = [] {
        std::array<Spelling, 256> all{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            std::string text = Escape(static_cast<unsigned char>(b));
            if (text.empty()) text = Utf8FromWin(std::string_view(&c, 1));
            // copy stops at four bytes and the length is clamped the same way, so a spelling never
            // claims more bytes than its buffer holds.
            text.copy(all[b].bytes, sizeof all[b].bytes);
            all[b].length = static_cast<std::uint8_t>(std::min(text.size(), sizeof all[b].bytes));
        }
        return all;
    }();
    return spellings;
}

void AppendEscaped(std::string& out, std::string_view win) {
    const std::array<Spelling, 256>& spellings = Spellings();
    const std::size_t start = out.size();
    // Room for four bytes per input byte, the most any spelling takes, lets each memcpy write all
    // four bytes without a bounds check. The pointer then moves only by the real length, so slack
    // bytes are overwritten by the next spelling; "a\n" reserves 8 bytes, keeps 1 + 2 = 3.
    out.resize(start + win.size() * sizeof(Spelling::bytes));
    char* to = out.data() + start;
    for (const char c : win) {
        const Spelling& s = spellings[static_cast<unsigned char>(c)];
        std::memcpy(to, s.bytes, sizeof s.bytes);
        to += s.length;
    }
    // Cuts the unused slack, leaving everything before `start` untouched.
    out.resize(static_cast<std::size_t>(to - out.data()));
}

void AppendPane(std::string& out, const char* header, const std::vector<std::string>& lines) {
    out += '[';
    out += header;
    out += "]\n";
    for (const std::string& line : lines) {
        // The '|' marks the start of every line, so an empty pane line still shows as a line of
        // its own.
        out += '|';
        AppendEscaped(out, line);
        out += '\n';
    }
}

}  // namespace

std::string PlaceText(const SourcePlace& place) {
    std::string out = place.file + ':' + std::to_string(place.line) + ':' +
                      std::to_string(place.column);
    if (!place.entry.empty()) out += " (" + EscapeText(place.entry) + ')';
    return out;
}

std::string EscapeText(std::string_view win) {
    std::string out;
    AppendEscaped(out, win);
    return out;
}

void AppendBlock(std::string& block, std::string_view line, const RecordingDisplay& shown) {
    block.reserve(block.size() + 4096);
    block += "> ";
    block += line;
    block += '\n';
    // Places are indexed in step with boxes; a missing or null place writes no "!@" line.
    for (size_t i = 0; i < shown.boxes.size(); ++i) {
        const ShownBox& box = shown.boxes[i];
        block += "! ";
        AppendEscaped(block, box.caption);
        block += ": ";
        AppendEscaped(block, box.text);
        block += '\n';
        if (i < shown.places.size() && shown.places[i]) block += "!@ " + PlaceText(*shown.places[i]) + '\n';
    }
    AppendPane(block, "MainPane", shown.Main());
    AppendPane(block, "SightPane", shown.Sight());
    AppendPane(block, "InventoryPane", shown.Inventory());
    AppendPane(block, "ExitsPane", shown.Exits());
    block += "[window] ";
    block += shown.windowShown ? "shown" : "hidden";
    block += '\n';
}

void WriteBlock(std::ostream& out, std::string_view line, const RecordingDisplay& shown) {
    // The block is put together first and written at once: one call to the
    // stream instead of several for every line of every pane.
    std::string block;
    AppendBlock(block, line, shown);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

bool AppendAuthorLine(std::string& out, std::string_view line, const RecordingDisplay& shown) {
    // A comment answers true with nothing written, so callers skip it as handled; any line that is
    // not an ":expect" answers false and leaves `out` as it was.
    if (IsCommentLine(line)) return true;
    if (!IsExpectLine(line)) return false;
    out += "> ";
    out += line;
    out += '\n';
    if (const auto found = CheckExpectLine(line, shown)) {
        out += "[expect] FAILED: ";
        out += *found;
        out += '\n';
    } else {
        out += "[expect] ok\n";
    }
    return true;
}

bool WriteAuthorLine(std::ostream& out, std::string_view line, const RecordingDisplay& shown) {
    std::string text;
    if (!AppendAuthorLine(text, line, shown)) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return true;
}

bool ReadScriptLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // Only one CR is dropped, so files with CR LF line ends read the same as LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

TranscriptSession::TranscriptSession() : game_(display_) {}

void TranscriptSession::Play(const std::string& line, std::string& out) {
    if (AppendAuthorLine(out, line, display_)) return;
    // Only the boxes are cleared, so the block lists the boxes of this line alone while the panes
    // carry over from earlier lines.
    display_.ClearBoxes();
    PerformScriptLine(game_, ParseScriptLine(line));
    AppendBlock(out, line, display_);
}

void TranscriptSession::Play(const std::string& line, std::ostream& out) {
    std::string block;
    Play(line, block);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

void PlayTranscript(std::istream& in, std::ostream& out, const std::string& scenario) {
    TranscriptSession session;
    // The scenario is played as an ordinary ":run" line, so its block appears first in the
    // transcript.
    if (!scenario.empty()) session.Play(":run " + scenario, out);
    std::string line;
    while (ReadScriptLine(in, line)) session.Play(line, out);
    out.flush();
}

}  // namespace mirvol
