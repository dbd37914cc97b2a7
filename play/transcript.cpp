#include "play/transcript.h"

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
    if (c >= 32 && c != 0x98) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    return {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
}

void WritePane(std::ostream& out, const char* header, const std::vector<std::string>& lines) {
    out << '[' << header << "]\n";
    for (const std::string& line : lines) out << '|' << EscapeText(line) << '\n';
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
    size_t plain = 0;  // start of the run of bytes not yet converted
    for (size_t i = 0; i < win.size(); ++i) {
        const std::string escape = Escape(static_cast<unsigned char>(win[i]));
        if (escape.empty()) continue;
        out += Utf8FromWin(win.substr(plain, i - plain));
        out += escape;
        plain = i + 1;
    }
    out += Utf8FromWin(win.substr(plain));
    return out;
}

void WriteBlock(std::ostream& out, std::string_view line, const RecordingDisplay& shown) {
    out << "> " << line << '\n';
    for (size_t i = 0; i < shown.boxes.size(); ++i) {
        const ShownBox& box = shown.boxes[i];
        out << "! " << EscapeText(box.caption) << ": " << EscapeText(box.text) << '\n';
        if (i < shown.places.size() && shown.places[i]) out << "!@ " << PlaceText(*shown.places[i]) << '\n';
    }
    WritePane(out, "MainPane", shown.Main());
    WritePane(out, "SightPane", shown.Sight());
    WritePane(out, "InventoryPane", shown.Inventory());
    WritePane(out, "ExitsPane", shown.Exits());
    out << "[window] " << (shown.windowShown ? "shown" : "hidden") << '\n';
}

bool WriteAuthorLine(std::ostream& out, std::string_view line, const RecordingDisplay& shown) {
    if (IsCommentLine(line)) return true;
    if (!IsExpectLine(line)) return false;
    out << "> " << line << '\n';
    if (const auto found = CheckExpectLine(line, shown))
        out << "[expect] FAILED: " << *found << '\n';
    else
        out << "[expect] ok\n";
    return true;
}

bool ReadScriptLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

TranscriptSession::TranscriptSession() : game_(display_) {}

void TranscriptSession::Play(const std::string& line, std::ostream& out) {
    if (WriteAuthorLine(out, line, display_)) return;
    display_.ClearBoxes();
    PerformScriptLine(game_, ParseScriptLine(line));
    WriteBlock(out, line, display_);
}

void PlayTranscript(std::istream& in, std::ostream& out, const std::string& scenario) {
    TranscriptSession session;
    if (!scenario.empty()) session.Play(":run " + scenario, out);
    std::string line;
    while (ReadScriptLine(in, line)) session.Play(line, out);
    out.flush();
}

}  // namespace mirvol
