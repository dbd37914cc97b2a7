#include "scenario/file_kind.h"

#include <set>

#include "engine/codepage.h"
#include "engine/encoding.h"
#include "scenario/unicode.h"

namespace mirvol {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 character at `at`, moving past it; kInvalid for a byte
// that starts no valid character (it alone is passed).
char32_t NextCharacter(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
    } else {
        ++at;
        return kInvalid;
    }
    if (at + length > text.size()) {
        ++at;
        return kInvalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return kInvalid;
        }
        c = (c << 6) | (byte(at + i) & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are invalid.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++at;
        return kInvalid;
    }
    at += length;
    return c;
}

// A byte that comes back as itself after the trip between the two code
// pages: the editor shows Windows-1251, files hold code page 866, and only
// the letters are converted.
bool SurvivesWinToDos(char b) { return DosCharToWin(WinCharToDos(b)) == b; }
bool SurvivesDosToWin(char b) { return WinCharToDos(DosCharToWin(b)) == b; }

// The characters beyond ASCII that the text area can hand to a scenario
// file and get back unchanged.
const std::set<char32_t>& WinCharacters() {
    static const std::set<char32_t> characters = [] {
        std::set<char32_t> all;
        for (int b = 0x80; b <= 0xFF; ++b) {
            if (!SurvivesWinToDos(static_cast<char>(b))) continue;
            const std::string utf8 = Utf8FromWin(std::string(1, static_cast<char>(b)));
            std::size_t at = 0;
            const char32_t c = NextCharacter(utf8, at);
            if (c != 0xFFFD) all.insert(c);
        }
        return all;
    }();
    return characters;
}

bool Fits(char32_t c) { return c < 0x80 || WinCharacters().count(c) != 0; }

bool IsControl(unsigned char b) {
    return (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != '\f') || b == 0x7F;
}

// Code page 866 text: every byte has to survive the trip to the text area
// and back (pseudo-graphics do not).
FileCheck CheckDos(std::string_view bytes) {
    TextPosition position{1, 1};
    for (const char b : bytes) {
        if (!SurvivesDosToWin(b))
            return {FileKind::Unmappable, position, static_cast<unsigned char>(b)};
        if (b == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return {FileKind::Dos};
}

}  // namespace

std::optional<std::pair<TextPosition, char32_t>> FirstUnmappable(std::string_view utf8) {
    TextPosition position{1, 1};
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = NextCharacter(utf8, at);
        if (!Fits(c)) return std::pair{position, c};
        if (c == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return std::nullopt;
}

FileCheck CheckScenarioBytes(std::string_view bytes) {
    if (IsEncoded(bytes)) return {FileKind::Encoded};
    TextPosition position{1, 1};
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        if (IsControl(byte)) return {FileKind::Binary, position, byte};
        if (byte == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }

    // Code page 866 unless the bytes are valid UTF-8 that reads as such.
    bool beyondAscii = false;
    bool cyrillic = false;
    std::optional<std::pair<TextPosition, char32_t>> unmappable;
    position = {1, 1};
    for (std::size_t at = 0; at < bytes.size();) {
        const char32_t c = NextCharacter(bytes, at);
        if (c == kInvalid) return CheckDos(bytes);
        beyondAscii = beyondAscii || c >= 0x80;
        cyrillic = cyrillic || (c >= 0x400 && c <= 0x4FF);
        if (!unmappable && !Fits(c)) unmappable = std::pair{position, c};
        if (c == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    if (!beyondAscii) return CheckDos(bytes);
    if (!unmappable) return {FileKind::Utf8, {}, 0, true};
    if (cyrillic) return {FileKind::Unmappable, unmappable->first, unmappable->second, true};
    return CheckDos(bytes);
}

}  // namespace mirvol
