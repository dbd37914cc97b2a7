/*
 * Checks ScanToken, which reads one token from a pointer it is given into a Token the caller owns,
 * against the engine's cursor reader ReadToken, which reads at g.ScanPos, advances it and fills
 * g.CurrentToken. The fixture writes one location and one item into the tables and reindexes them,
 * so labels can be recognised. The tests show that both readers agree token by token on mixed
 * text, and that word classes decide whether labels are recognised. They also cover an unclosed
 * quote and how SearchEntryFrom looks for a keyword within an entry. None of these cases may raise
 * a message box.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/lookup.h"
#include "engine/reader.h"
#include "engine/scanner.h"
#include "tests/support/support.h"

using namespace mirvol;
using mirvol::testing::EngineTest;
using mirvol::testing::WinText;

namespace {

class ScannerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Names go in cp1251 into fixed kLabelSize fields. The tables are reindexed only after
        // both names are written, so lookups see them.
        CopyField(g.LocationTable[0].Name, kLabelSize, WinFromUtf8("пещера").c_str());
        CopyField(g.ItemTable[0].Name, kLabelSize, WinFromUtf8("нож").c_str());
        ReindexTables();
    }
};

// Every kind of token, a label, an overlong word and the end of a line.
constexpr const char* kMixed =
    "#пещера ИМЯ \"Тёмная пещера\"\n"
    " взять НОЖ, 12abc ! север.юг\n"
    "  $ " "ооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооо"
    "ооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооо x\n"
    "конецсценария";

// In lockstep, ScanToken reads first from `pos` and must leave the engine's cursor and current
// token byte-for-byte as they were. ReadToken then reads from the same place, and kind, code, text
// and span must match it.
TEST_F(ScannerTest, ReadsAsTheCursorReaderDoesAndTouchesNothing) {
    const std::string text = WinText(kMixed);
    const char* pos = text.c_str();
    g.ScanPos = pos;
    Token scanned;
    // Forty is only a bound on the loop. The text ends sooner at its end-of-text token, and
    // AtEndOfText afterwards confirms the loop stopped there rather than at the bound.
    for (int n = 0; n < 40; ++n) {
        const Token was = g.CurrentToken;
        const TokenSpan span = ScanToken(pos, scanned);
        EXPECT_EQ(g.ScanPos, pos) << "the scanner moved the engine's cursor";
        EXPECT_EQ(std::memcmp(&g.CurrentToken, &was, sizeof(Token)), 0) << "and wrote its token";
        ReadToken();
        SCOPED_TRACE(Utf8FromWin(scanned.Text));
        EXPECT_EQ(scanned.Kind, g.CurrentToken.Kind);
        EXPECT_EQ(scanned.Code, g.CurrentToken.Code);
        EXPECT_STREQ(scanned.Text, g.CurrentToken.Text);
        EXPECT_EQ(span.start, g.TokenStart);
        EXPECT_EQ(span.length, g.TokenLength);
        EXPECT_EQ(span.next(), g.ScanPos);
        if (IsEndOfTextToken(scanned)) break;
        // After a NoToken such as "!", the position moves one character further, so the next round
        // starts past the sign instead of reading it again.
        pos = span.next() + (scanned.Kind == TokenKind::NoToken ? 1 : 0);
        g.ScanPos = pos;
    }
    EXPECT_TRUE(AtEndOfText());
}

TEST_F(ScannerTest, WordsAreReadWithOrWithoutTheLabelsLoaded) {
    struct Case {
        const char* id;
        const char* input;
        WordClasses classes;
        TokenKind kind;
        int code;
    };
    // Item codes count from 1, so пещера in slot 0 reads as location 1. With KeywordsOnly, a
    // label, including the item нож, comes back as a plain Word with code 0. The keyword matches
    // in capitals either way.
    const Case cases[] = {
        {"a keyword either way", "ВЗЯТЬ", WordClasses::KeywordsOnly, TokenKind::Keyword, kw::Take},
        {"a label read as a game reads it", "Пещера", WordClasses::KeywordsAndLabels,
         TokenKind::LocationName, 1},
        {"a label read as plain text", "Пещера", WordClasses::KeywordsOnly, TokenKind::Word, 0},
        {"an item read as plain text", "нож", WordClasses::KeywordsOnly, TokenKind::Word, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string text = WinText(c.input);
        Token t;
        ScanToken(text.c_str(), t, c.classes);
        EXPECT_EQ(t.Kind, c.kind);
        EXPECT_EQ(t.Code, c.code);
    }
}

// The scanner reports an unclosed quote through `unclosed`, without a box. Its text runs from
// after the quote to the line end, and `next()` stops on the line end's CR. The cursor reader
// instead throws on the same text, yet leaves its cursor at the same place with a NoToken.
TEST_F(ScannerTest, UnclosedQuoteRunsToTheLineEndWithoutABox) {
    const std::string text = WinText("  \"не закрыто\nдальше");
    Token t;
    const TokenSpan span = ScanToken(text.c_str(), t);
    EXPECT_TRUE(span.unclosed);
    EXPECT_EQ(span.start, text.c_str() + 2);
    EXPECT_EQ(*span.next(), '\r');
    EXPECT_EQ(Utf8FromWin(t.Text), "не закрыто");
    EXPECT_TRUE(Boxes().empty());

    g.ScanPos = text.c_str();
    EXPECT_THROW(ReadToken(), ScriptFailure);  // the cursor reader makes it error 1
    EXPECT_EQ(g.ScanPos, span.next());
    EXPECT_EQ(g.CurrentToken.Kind, TokenKind::NoToken);
}

// SearchEntryFrom looks for a keyword code from the given text onward. `after` points just past
// the first match, or is null when it stops first. It stops at the next entry head, the
// end-of-scenario word, a sign that starts no token, or an unclosed quote, and only the last of
// these sets `unclosed`.
TEST_F(ScannerTest, SearchesAnEntryAsPlayDoes) {
    struct Case {
        const char* id;
        const char* input;
        std::uint8_t code;
        const char* after;  // the text just past the keyword; null: not found
        bool unclosed;
    };
    const Case cases[] = {
        {"on a later line", "пещера\nописание \"x\" конец\nимя \"Зал\"", kw::Name, " \"Зал\"", false},
        {"the first of two", "имя \"а\"\nимя \"б\"", kw::Name, " \"а\"\nимя \"б\"", false},
        {"the next head ends the entry", "x\n#зал имя \"б\"", kw::Name, nullptr, false},
        {"the end of the scenario ends it", "x\nконецсценария имя", kw::Name, nullptr, false},
        {"a sign that starts no token ends it", "x ! имя", kw::Name, nullptr, false},
        {"an unclosed quote stops it", "\"x\nимя", kw::Name, nullptr, true},
        {"not there", "x\ny", kw::Event, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string text = WinText(c.input);
        // `found` converts to false when nothing was found, which the else branch relies on.
        const EntrySearch found = SearchEntryFrom(text.c_str(), c.code);
        EXPECT_EQ(found.unclosed, c.unclosed);
        // `after` is compared as a C string running to the end of the text, so the expected text
        // includes everything that follows.
        if (c.after)
            EXPECT_EQ(found.after ? std::string(found.after) : "(none)", WinText(c.after));
        else
            EXPECT_FALSE(found);
    }
    // Every stop, including the unclosed quote, passes without a box.
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
