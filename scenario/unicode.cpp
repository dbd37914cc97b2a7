#include "scenario/unicode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace mirvol {

namespace {

// The characters of bytes 0x80..0xFF; 0x98 has none.
constexpr char16_t kUpper[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

constexpr char16_t kNone = 0xFFFD;

// (character, byte) of the upper half, by character, for the way back.
constexpr std::array<std::pair<char16_t, unsigned char>, 127> ByCharacter() {
    std::array<std::pair<char16_t, unsigned char>, 127> out{};
    std::size_t n = 0;
    for (int b = 0; b < 128; ++b)
        if (kUpper[b] != kNone) out[n++] = {kUpper[b], static_cast<unsigned char>(0x80 + b)};
    std::sort(out.begin(), out.end());
    return out;
}

constexpr auto kByCharacter = ByCharacter();

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The character of the well-formed UTF-8 sequence at in[i] and its length,
// or a length of 0 when none begins there (a stray or overlong byte, a
// surrogate, a sequence cut short, beyond U+10FFFF).
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view in, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (b0 < 0x80) return {b0, 1};
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, c = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, c = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, c = b0 & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (in.size() - i < length) return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(in[i + k]);
        if (!IsContinuation(b)) return {0, 0};
        c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, length};
}

}  // namespace

std::string Utf8FromWin(std::string_view win) {
    std::string out;
    out.reserve(win.size() * 2);
    for (const char ch : win) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else
            AppendUtf8(out, kUpper[b - 0x80]);
    }
    return out;
}

std::string WinFromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto [c, length] = DecodeUtf8(utf8, i);
        if (length == 1) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const auto found = std::lower_bound(kByCharacter.begin(), kByCharacter.end(),
                                            std::pair<char16_t, unsigned char>{static_cast<char16_t>(c), 0});
        if (length > 0 && c <= 0xFFFF && found != kByCharacter.end() && found->first == c) {
            out += static_cast<char>(found->second);
            i += length;
            continue;
        }
        // Not a character of the page: one '?' for the byte it begins with
        // and every continuation byte after it.
        out += '?';
        for (++i; i < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i])); ++i) {
        }
    }
    return out;
}

}  // namespace mirvol
