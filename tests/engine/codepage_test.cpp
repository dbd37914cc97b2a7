/*
 * Checks the conversion between the Windows and DOS Cyrillic code pages in both directions. It
 * covers whole strings, single bytes, the exact DOS byte each letter lands on, and in-place
 * conversion of a C string up to its NUL.
 */
#include <gtest/gtest.h>

#include "engine/codepage.h"
#include "engine/cp1251.h"

using namespace mirvol;

TEST(CodePage, RoundTripKeepsText) {
    const std::string_view text = " Привет, мир! ЁЛКА ёж 0-9 \r\n"_cp;  // held apart: clang 14
    const std::string win(text);                                        // crashes on one line
    EXPECT_EQ(DosToWin(WinToDos(win)), win);
}

TEST(CodePage, EveryLetterAndAsciiByteSurvivesTheRoundTrip) {
    // Other bytes pass through unchanged and may land on a letter of the
    // other code page; scenario texts do not hold them.
    for (int b = 1; b < 256; ++b) {
        // Only 1–127, 192–255 and the two listed bytes are checked; the loop's start at 1 leaves
        // out NUL.
        if (b >= 128 && b < 192 && b != 168 && b != 184) continue;
        const char c = static_cast<char>(b);
        // Both sides are plain char, so a signed char holding a byte above 127 still compares
        // equal.
        EXPECT_EQ(DosCharToWin(WinCharToDos(c)), c) << "byte " << b;
    }
}

TEST(CodePage, LettersLandWhereCodePage866PutsThem) {
    struct Case { const char* id; std::string_view win; std::string dos; };
    const Case cases[] = {
        {"capital A", "А"_cp, "\x80"},
        {"capital Ya", "Я"_cp, "\x9F"},
        {"small a", "а"_cp, "\xA0"},
        {"small pe", "п"_cp, "\xAF"},
        {"small er", "р"_cp, "\xE0"},
        {"small ya", "я"_cp, "\xEF"},
        {"capital Yo", "Ё"_cp, "\xF0"},
        {"small yo", "ё"_cp, "\xF1"},
        {"ascii and line ends", "a1 .,\r\n", "a1 .,\r\n"},
    };
    for (const Case& c : cases) {
        // Each case is checked both ways, so a DOS byte must also come back to the same Windows
        // letter.
        EXPECT_EQ(WinToDos(std::string(c.win)), c.dos) << c.id;
        EXPECT_EQ(DosToWin(c.dos), c.win) << c.id;
    }
}

TEST(CodePage, InPlaceConversionStopsAtTheNul) {
    // The array holds 0x80, 0xA0, NUL, 0x80 and the literal's own terminator; the byte after the
    // first NUL must stay as written.
    char text[] = "\x80\xA0\0\x80";
    DosToWin(text);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), 192);
    EXPECT_EQ(static_cast<unsigned char>(text[1]), 224);
    EXPECT_EQ(static_cast<unsigned char>(text[3]), 0x80);
}
