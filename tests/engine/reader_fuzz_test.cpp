// Random bytes through the reader and the entry searches: nothing may
// overrun a field or loop for ever.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/reader.h"
#include "tests/support/support.h"

using namespace mirvol;
using mirvol::testing::EngineTest;

namespace {

using ReaderFuzzTest = EngineTest;

std::string RandomText(std::mt19937& rng) {
    // Mostly scanner-relevant bytes, so that the searches get far.
    static const std::string alphabet = std::string("  \t\r\n\"#$@.,;!^") +
                                        "abcXYZ019" + "\xE8\xEC\xFF\xC0\xA8\xB8\x98\x01";
    std::uniform_int_distribution<int> length(0, 400);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> anyByte(1, 255);
    std::string text(static_cast<size_t>(length(rng)), ' ');
    for (char& c : text) c = rng() % 4 ? alphabet[pick(rng)] : static_cast<char>(anyByte(rng));
    return text;
}

TEST_F(ReaderFuzzTest, RandomTextNeverOverrunsOrHangs) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomText(rng);
        const char* const end = text.c_str() + text.size();
        for (std::uint8_t code : {kw::Name, kw::Placement, kw::EndOfScenario, std::uint8_t{254}}) {
            g.ScanPos = text.c_str();
            try {
                // Every step either consumes something or ends the search.
                for (int steps = 0; steps < 2000; ++steps) {
                    const char* before = g.ScanPos;
                    EntryHas(code);
                    LineHas(code);
                    ASSERT_EQ(g.ScanPos, before);
                    if (!FindInEntry(code)) {
                        ReadToken();
                        if (AtEndOfText()) break;
                        if (IsNoToken()) ++g.ScanPos;  // step over it, as a caller must
                    }
                    ASSERT_LE(g.ScanPos, end);
                    ASSERT_LT(std::char_traits<char>::length(g.CurrentToken.Text),
                              static_cast<size_t>(kTokenSize));
                    ASSERT_LT(steps, 1999) << "no progress";
                }
            } catch (const ScriptFailure&) {
                EXPECT_LE(g.ScanPos, end);
            }
        }
    }
}

}  // namespace
