// The character classes of the scenario language, as the token reader sees
// the bytes of Windows-1251 text.  The editor's colouring uses the same ones.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mirvol::chars {

// Each a token by itself.
inline constexpr std::string_view kDelimiters = "+-^*/%=;(),><[]#$@.";
// Ends a word or a number.  The full stop, the quote and the line feed do not.
inline constexpr std::string_view kTerminators{" ;#$@[],+-<>/*%^=()\t\r\0", 22};

inline constexpr std::uint8_t kDelimiterFlag = 1;
inline constexpr std::uint8_t kTerminatorFlag = 2;

// Looked up in a table of 256 flags: every character of every word is tested.
inline constexpr std::array<std::uint8_t, 256> kCharFlags = [] {
    std::array<std::uint8_t, 256> flags{};
    for (const char c : kDelimiters) flags[static_cast<unsigned char>(c)] |= kDelimiterFlag;
    for (const char c : kTerminators) flags[static_cast<unsigned char>(c)] |= kTerminatorFlag;
    return flags;
}();

constexpr bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }
constexpr bool IsDelimiter(unsigned char c) { return kCharFlags[c] & kDelimiterFlag; }
constexpr bool IsTerminator(unsigned char c) { return kCharFlags[c] & kTerminatorFlag; }
// Latin letters and Windows-1251 А-я; Ё and ё start no word.
constexpr bool IsWordStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192;
}
constexpr bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Begins an entry: a location ('#'), an item ('$') or an action ('@').
constexpr bool IsEntryHead(char c) { return c == '#' || c == '$' || c == '@'; }
// A-Z and А-Я to small letters; every other byte, Ё included, unchanged.
constexpr char ToLowerChar(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 223)) ? static_cast<char>(c + 32) : ch;
}

}  // namespace mirvol::chars
