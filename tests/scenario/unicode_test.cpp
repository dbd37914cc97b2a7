// Windows-1251 <-> UTF-8 at the program's edges: every byte of the page
// both ways, and what becomes of characters the page lacks and of broken
// UTF-8.
#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

#include "scenario/unicode.h"

namespace mirvol {
namespace {

// The C library's own conversion of one character, or nothing.
std::string LibraryConversion(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    // A conversion pair the library does not know is recorded as a test failure.
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Sixteen bytes hold the result of one single-byte character, whose UTF-8 form is at most
    // three bytes.
    std::string out(16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // The library returns -1 for a byte with no mapping, and the helper then answers empty.
    if (r == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(UnicodeTest, EveryByteOfThePageBothWays) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string win(1, static_cast<char>(b));
        const std::string utf8 = Utf8FromWin(win);
        const std::string library = LibraryConversion("UTF-8", "CP1251", win);
        // 0x98 is the single byte the library leaves unmapped. The program gives a fixed
        // three-byte sequence for it instead, and that sequence converts back to "?" rather than
        // to 0x98.
        if (b == 0x98) {
            EXPECT_EQ(library, "");
            EXPECT_EQ(utf8, "\xEF\xBF\xBD");
            EXPECT_EQ(WinFromUtf8(utf8), "?");
            continue;
        }
        // Every other byte converts as the library does and comes back to itself.
        EXPECT_EQ(utf8, library);
        EXPECT_EQ(WinFromUtf8(utf8), win);
    }
}

TEST(UnicodeTest, WhatThePageLacksAndBrokenSequences) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string win;
    };
    // Each character missing from the page, and each broken sequence, becomes a single "?", and
    // the character after it survives. For example, "\xE2\x82z" gives "?z", not "?". NUL passes
    // through as a byte.
    const Case cases[] = {
        {"text", "Зал, ёж №1", "\xC7\xE0\xEB, \xB8\xE6 \xB9" "1"},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"letter of another alphabet", "a\xCE\xB1z", "a?z"},
        {"three bytes, not in the page", "\xE2\x82\xBD!", "?!"},
        {"four bytes", "\xF0\x9F\x99\x82x", "?x"},
        {"stray continuation bytes", "a\x80\xBFz", "a?z"},
        {"overlong", "\xC0\xAFz", "?z"},
        {"surrogate", "\xED\xA0\x80z", "?z"},
        {"cut short at the end", "z\xD0", "z?"},
        {"cut short before a letter", "\xE2\x82z", "?z"},
        {"beyond the last character", "\xF4\x90\x80\x80z", "?z"},
        {"lead byte that never begins one", "\xFFz", "?z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WinFromUtf8(c.utf8), c.win);
    }
}

}  // namespace
}  // namespace mirvol
