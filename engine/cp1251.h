// Windows-1251 string literals written in UTF-8 source.
//
// The engine keeps every text as Windows-1251 bytes.  Source files stay in
// UTF-8 so they read well; the literal operator _cp converts a Cyrillic
// literal at compile time:   Say("Сделано."_cp);
// Only ASCII, А-я, Ё and ё may appear in such a literal: anything else is
// a compile-time error.
#pragma once

#include <cstddef>
#include <string_view>

namespace mirvol {

template <std::size_t N>
struct Cp1251Literal {
    char bytes[N]{};     // the converted text, NUL-terminated
    std::size_t size{};  // its length without the NUL

    consteval Cp1251Literal(const char (&utf8)[N]) {
        for (std::size_t i = 0; i + 1 < N;) {
            const auto lead = static_cast<unsigned char>(utf8[i]);
            if (lead < 0x80) {
                bytes[size++] = static_cast<char>(lead);
                ++i;
                continue;
            }
            if ((lead & 0xE0) != 0xC0 || i + 2 >= N)
                throw "a _cp literal may hold only ASCII and Cyrillic letters";
            const unsigned code = ((lead & 0x1Fu) << 6) |
                                  (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            i += 2;
            if (code >= 0x410 && code <= 0x44F)
                bytes[size++] = static_cast<char>(code - 0x410 + 192);
            else if (code == 0x401)
                bytes[size++] = static_cast<char>(168);
            else if (code == 0x451)
                bytes[size++] = static_cast<char>(184);
            else
                throw "a _cp literal may hold only ASCII and Cyrillic letters";
        }
    }
};

// The template parameter object has static storage, so the view stays valid
// for the whole run and its data() is NUL-terminated.
template <Cp1251Literal L>
constexpr std::string_view operator""_cp() {
    return {L.bytes, L.size};
}

}  // namespace mirvol
