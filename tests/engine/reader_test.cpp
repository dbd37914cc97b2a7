/*
 * Tests the reader on Windows-1251 text made from UTF-8 literals, always with g.ScanPos pointing
 * into a string the test keeps alive. ReadToken classifies the text at the cursor, fills
 * g.CurrentToken and moves the cursor on, and UnreadToken moves it back by what was consumed.
 * FindInEntry, EntryHas and LineHas scan ahead for one keyword code within an entry or a line.
 * KeptSearchTest checks that searches over a loaded scenario, whose answers may be kept between
 * calls, leave the same state as the same search over a copy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/loader.h"
#include "engine/lookup.h"
#include "engine/reader.h"
#include "tests/support/support.h"

using namespace mirvol;
using mirvol::testing::EngineTest;
using mirvol::testing::WinText;

namespace {

class ReaderTest : public EngineTest {
protected:
    std::string text;  // kept alive while ScanPos points into it

    // Replaces text, so any pointer into the previous text is stale once this returns.
    void Point(std::string_view utf8) {
        text = WinText(utf8);
        g.ScanPos = text.c_str();
    }
    // Counts bytes consumed since the start of text; in Windows-1251 each Cyrillic letter is one
    // byte, so the offsets below count letters.
    size_t Offset() const { return static_cast<size_t>(g.ScanPos - text.c_str()); }
    std::string TokenUtf8() const { return Utf8FromWin(g.CurrentToken.Text); }

    // The name is converted to Windows-1251 and cut to the label size.
    static void Register(EntryRow* table, int slot, std::string_view utf8) {
        CopyField(table[slot].Name, kLabelSize, WinFromUtf8(utf8).c_str());
    }
};

TEST_F(ReaderTest, ReadsTokensOfEveryKind) {
    Register(g.LocationTable, 0, "пещера");
    CopyField(g.ItemTable[0].Name, kLabelSize, WinFromUtf8("нож").c_str());
    // The same label is registered as an action and as a location; the case "action before
    // location" shows that the action is the answer.
    Register(g.ActionTable, 0, "пещера");  // an action and a location share a label

    struct Case {
        const char* id;
        const char* input;
        TokenKind kind;
        int code;
        const char* tokenText;
        size_t consumed;  // ScanPos after the token
    };
    // Keywords come back folded to lower case with their code. A full stop inside a word keeps it
    // from being a keyword, while a comma or a blank ends the word. "12abc" stays one number
    // token. Quoted text keeps its case and its quotes are consumed, so ten letters give offset
    // 12. The line end reads as "\r\n" and "\nx" consumes 2. A character that starts no token is
    // not consumed; only the blanks before it are.
    const Case cases[] = {
        {"keyword in capitals", "ВЗЯТЬ нож", TokenKind::Keyword, kw::Take, "взять", 5},
        {"keyword mixed case", "СеВеР", TokenKind::Keyword, kw::North, "север", 5},
        {"latin keyword", "NoHelp", TokenKind::Keyword, kw::NoHelp, "nohelp", 6},
        {"word with full stop", "конец.", TokenKind::Word, 0, "конец.", 6},
        {"keyword then stop", "конец .", TokenKind::Keyword, kw::End, "конец", 5},
        {"word then comma", "север,", TokenKind::Keyword, kw::North, "север", 5},
        {"number runs on", "12abc", TokenKind::Number, 0, "12abc", 5},
        {"dotted word", "a.b", TokenKind::Word, 0, "a.b", 3},
        {"item label", "НОЖ", TokenKind::ItemName, 1, "нож", 3},
        {"action before location", "пещера", TokenKind::ActionName, 1, "пещера", 6},
        {"quoted kept as written", "\"Тёмный Зал\" x", TokenKind::Quoted, 0, "Тёмный Зал", 12},
        {"delimiter", "  #зал", TokenKind::Delimiter, 0, "#", 3},
        {"end of line", "\nx", TokenKind::Delimiter, kEndOfLineCode, "\r\n", 2},
        {"blanks to the end", " \t  ", TokenKind::Delimiter, kEndOfTextCode, "", 4},
        {"exclamation", "!", TokenKind::NoToken, 0, "", 0},
        {"blanks then exclamation", "  ?", TokenKind::NoToken, 0, "", 2},
        {"Yo cannot start a word", "Ёлка", TokenKind::NoToken, 0, "", 0},
        {"end of scenario keyword", "КонецСценария", TokenKind::Keyword, kw::EndOfScenario,
         "конецсценария", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Point(c.input);
        EXPECT_EQ(ReadToken(), c.kind);
        EXPECT_EQ(g.CurrentToken.Code, c.code);
        EXPECT_EQ(TokenUtf8(), c.tokenText);
        EXPECT_EQ(Offset(), c.consumed);
    }
}

// Here the line feed has no carriage return before it, and on its own it is not a line end.
TEST_F(ReaderTest, LoneLineFeedCannotStartAToken) {
    text = "\n";
    g.ScanPos = text.c_str();
    EXPECT_EQ(ReadToken(), TokenKind::NoToken);
    EXPECT_EQ(g.ScanPos, text.c_str());
}

TEST_F(ReaderTest, EndOfTextRepeatsForever) {
    Point("x");
    ReadToken();
    // Once at the end, each further read reports the end again.
    for (int i = 0; i < 3; ++i) {
        ReadToken();
        EXPECT_TRUE(AtEndOfText());
    }
}

TEST_F(ReaderTest, CarriageReturnAtTheVeryEndConsumesOnlyItself) {
    text = "a\r";
    g.ScanPos = text.c_str();
    // The first read takes "a"; the second takes the lone carriage return, which ends the line
    // with no line feed after it.
    ReadToken();
    ReadToken();
    EXPECT_TRUE(AtEndOfLine());
    EXPECT_EQ(Offset(), 2u);
    // Unread moves back over that one byte only.
    UnreadToken();
    EXPECT_EQ(Offset(), 1u);
}

// In every case the whole token, quotes and line end included, is given back.
TEST_F(ReaderTest, UnreadTokenGivesBackWhatWasConsumed) {
    struct Case { const char* id; const char* input; size_t back; };
    const Case cases[] = {
        {"word", "север x", 0},
        {"quoted of two characters", "\"ab\" x", 0},
        {"end of line", "\nx", 0},
        {"delimiter", "#x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Point(c.input);
        ReadToken();
        UnreadToken();
        EXPECT_EQ(Offset(), c.back);
    }
}

TEST_F(ReaderTest, OverlongTokensAreCutAtTheField) {
    // Each input is a 300-letter word: plain, quoted, and led by a digit so that it reads as a
    // number.
    const std::string word(300, 'a');
    for (const std::string& input : {word + " x", "\"" + word + "\" x", "1" + word + " x"}) {
        text = input;
        g.ScanPos = text.c_str();
        ReadToken();
        // The text is cut to kTokenSize - 1 bytes, skipping the opening quote of the quoted input.
        EXPECT_EQ(std::string(g.CurrentToken.Text), input.substr(input[0] == '"', kTokenSize - 1));
        // Only " x" is left: the rest of the long word and the closing quote were consumed even
        // though the text was cut.
        EXPECT_EQ(Offset(), input.size() - 2) << "the whole token is consumed";
        UnreadToken();
        // Unread uses the length consumed rather than the cut text, so it returns to the start.
        EXPECT_EQ(Offset(), 0u);
    }
}

TEST_F(ReaderTest, UnclosedQuoteIsScriptErrorOne) {
    // A quote left open at a line end and a quote left open at the end of the text both throw.
    for (const char* input : {"\"открыто\nдальше", "\"до конца"}) {
        Point(input);
        EXPECT_THROW(ReadToken(), ScriptFailure);
    }
    // Each failed read shows one box.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], "ERROR: Непарные кавычки");
    // The cursor is left at the end of the line.
    Point("\"x\ny");
    EXPECT_THROW(ReadToken(), ScriptFailure);
    // The cursor stops on the carriage return of the line end.
    EXPECT_EQ(*g.ScanPos, '\r');
}

TEST_F(ReaderTest, FindInEntryStopsWhereTheEntryEnds) {
    // Ten locations registered, so that a name's code equals "конецсценария"'s
    // and another's equals "расположение"'s.
    for (int i = 0; i < 24; ++i)
        CopyField(g.LocationTable[i].Name, kLabelSize, ("l" + std::to_string(i + 1)).c_str());
    struct Case {
        const char* id;
        const char* entry;
        bool found;
        const char* nextToken;  // what the next ReadToken gives
    };
    // When the keyword is found, the cursor sits after it and the next read gives what follows.
    // When it is not found, the cursor is left before the token that ended the search, and the
    // next read gives that token. That token can be an entry head "#" or "$", a quoted text
    // beginning with "#", a character that starts no token, the end keyword, or the end of the
    // text. A location name does not count as the keyword, whatever its code.
    const Case cases[] = {
        {"over lines", " имя \"x\"\n север l1\n расположение l2", true, "l2"},
        {"passes a name with the code of the end", " l10 l24\n расположение l3", true, "l3"},
        {"stops at an entry head", " имя\n#другое\n расположение l2", false, "#"},
        {"stops at a head mid-line", " имя $ расположение l2", false, "$"},
        {"stops at a quoted text with #", " \"#inve\"\n расположение l2", false, "#inve"},
        {"stops at NoToken", " имя ! расположение l2", false, ""},
        {"stops at the end keyword", " конецсценария расположение l2", false, "конецсценария"},
        {"stops at the end of the text", " имя", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Point(c.entry);
        EXPECT_EQ(FindInEntry(kw::Placement), c.found);
        ReadToken();
        EXPECT_EQ(TokenUtf8(), c.nextToken);
    }
}

TEST_F(ReaderTest, EntryHasAndLineHasPutTheCursorBack) {
    // South is on the next line of the same entry, so EntryHas finds it, while LineHas, which
    // stays on the first line, does not; both leave the cursor where they started.
    Point(" север l1 спрятано\n юг l2");
    EXPECT_TRUE(EntryHas(kw::South));
    EXPECT_EQ(Offset(), 0u);
    EXPECT_TRUE(LineHas(kw::Hidden));
    EXPECT_FALSE(LineHas(kw::South));
    EXPECT_EQ(Offset(), 0u);
}

TEST_F(ReaderTest, LineHasOnALastLineWithoutLineEnd) {
    Point("север l1 спрятано");
    // The scan runs to the end of the text, and AtEndOfText then reports that end.
    EXPECT_TRUE(LineHas(kw::Hidden));
    EXPECT_TRUE(AtEndOfText());
}

TEST_F(ReaderTest, LineHasAfterAnEndOfLineLooksAtTheNextLine) {
    Point("\n юг спрятано");
    ReadToken();
    ASSERT_TRUE(AtEndOfLine());
    // The cursor is put back before the line end, so LineHas reads that line end as its whole line
    // and never sees "спрятано" on the next one.
    g.ScanPos = text.c_str();
    EXPECT_FALSE(LineHas(kw::Hidden)) << "reads the line end itself first";
}

TEST_F(ReaderTest, SkipLine) {
    Point("abc\ndef");
    SkipLine();
    // "abc" plus CR LF is five bytes, so the cursor is at the start of "def".
    EXPECT_EQ(Offset(), 5u);
    SkipLine();
    // The last line has no line end, so the second skip stops on the terminator.
    EXPECT_EQ(*g.ScanPos, '\0');
}

TEST(Folding, ChangesOnlyLettersThatHaveTwoCases) {
    // Capital Cyrillic and Latin letters are lowered, while "Ё", the digit, the blanks and "!"
    // stay as they are.
    std::string s = WinFromUtf8("ВЗЯТЬ Ёлка ZZ 1!");
    ToLower(s.data());
    EXPECT_EQ(Utf8FromWin(s), "взять Ёлка zz 1!");
    s = WinFromUtf8("ёж ab");
    ToUpper(s.data());
    // Upper-casing likewise leaves "ё" as it is.
    EXPECT_EQ(Utf8FromWin(s), "ёЖ AB");
}

TEST(Keywords, TableRowsAndCodes) {
    // The kKeywordCount rows are followed by one end row with an empty word and code kw::TableEnd.
    EXPECT_EQ(KeywordTable[kKeywordCount].code, kw::TableEnd);
    EXPECT_TRUE(KeywordTable[kKeywordCount].word.empty());
    EXPECT_EQ(Utf8FromWin(KeywordTable[kFirstVocabularyRow].word), "снизу");
    EXPECT_EQ(Utf8FromWin(KeywordTable[kKeywordCount - 1].word), "помощь");
    std::string w = WinFromUtf8("ПРЕВРАЩАЕТСЯ");
    // LookupKeyword folds its argument, so the capital form finds its code, and an unknown word
    // gives 0.
    EXPECT_EQ(LookupKeyword(w.data()), kw::Transform);
    w = "nosuchword";
    EXPECT_EQ(LookupKeyword(w.data()), 0);
}

TEST_F(ReaderTest, LookupsAreExactAndFindTheLastSlot) {
    CopyField(g.ActionTable[127].Name, kLabelSize, "last");
    ReindexTables();  // a row after free ones
    // Answers count from 1, so slot 127 gives 128.
    EXPECT_EQ(FindAction("last"), 128);
    EXPECT_EQ(FindAction(""), 0);
    CopyField(g.LocationTable[0].Name, kLabelSize, "\"Cave\"");
    // The quotes are part of the stored name and the match is exact, so the lower-case form
    // without quotes misses.
    EXPECT_EQ(FindLocation("\"Cave\""), 1);
    EXPECT_EQ(FindLocation("cave"), 0);
    // An unknown location has no body.
    EXPECT_EQ(LocationBody("nowhere"), nullptr);
}

// The entry searches of a loaded text keep their answers; asked again they
// must leave everything as the search over the same bytes elsewhere does.
class KeptSearchTest : public EngineTest {
protected:
    // Everything a search leaves, with places as offsets from the text.
    struct Left {
        bool found = false;
        bool failed = false;
        // Places are offsets from the searched buffer, so searches over two buffers holding the
        // same bytes compare equal.
        long pos = 0;
        long start = 0;
        int length = 0;
        TokenKind kind = TokenKind::NoToken;
        int code = 0;
        std::string token;
        // Counts the error boxes shown during this search; Search clears them afterwards, so each
        // count covers only its own search.
        size_t boxes = 0;
        bool operator==(const Left&) const = default;
    };

    Left Search(bool find, std::uint8_t code, const char* base, const char* from) {
        g.ScanPos = from;
        Left left;
        try {
            // A ScriptFailure is recorded rather than passed on, so a failing search is compared
            // like any other.
            left.found = find ? FindInEntry(code) : EntryHas(code);
        } catch (const ScriptFailure&) {
            left.failed = true;
        }
        left.pos = g.ScanPos - base;
        left.start = g.TokenStart - base;
        left.length = g.TokenLength;
        left.kind = g.CurrentToken.Kind;
        left.code = g.CurrentToken.Code;
        left.token = Utf8FromWin(g.CurrentToken.Text);
        left.boxes = out.boxes.size();
        out.boxes.clear();
        return left;
    }

    // Searches from the body of the location `label` in the loaded text
    // twice (the second may be answered from what the first kept), and over
    // a copy of the text, which nothing keeps; answers whether an answer was
    // kept.
    bool SearchesAgree(std::string_view label, std::uint8_t code) {
        const char* base = g.ScenarioText.get();
        const char* body = LocationBody(WinFromUtf8(label).c_str());
        EXPECT_NE(body, nullptr);
        if (!body) return false;
        // The copy is a separate buffer holding the same bytes up to the first terminator, so the
        // engine has kept nothing for it.
        const std::string copy(base);
        const int keptBefore = KeptEntryAnswers();
        bool kept = false;
        for (const bool find : {true, false}) {
            SCOPED_TRACE(find ? "FindInEntry" : "EntryHas");
            // The plain answer comes first, from the same offset in the copy; then the loaded text
            // is searched twice, and the second search may be answered from what the first kept.
            const Left plain = Search(find, code, copy.c_str(), copy.c_str() + (body - base));
            EXPECT_EQ(Search(find, code, base, body), plain);
            // The count is measured against the total from before both searches, so an answer kept
            // by FindInEntry still counts after the EntryHas round.
            kept = KeptEntryAnswers() > keptBefore;
            EXPECT_EQ(Search(find, code, base, body), plain) << "asked again";
        }
        return kept;
    }
};

TEST_F(KeptSearchTest, AnswersAsTheSearchDoes) {
    struct Case {
        const char* id;
        const char* scenario;
        const char* entry;
        std::uint8_t code;
        bool kept;
    };
    // No answer is kept for the last entry of the text, for a search that stops on an unclosed
    // quote, or for one that stops at a character starting no token; every other case keeps one.
    const Case cases[] = {
        {"the keyword on a later line", "#зал\n имя \"x\"\n север сад\n#сад\n", "зал", kw::North, true},
        {"an entry without the keyword", "#зал\n север сад\n#сад\n", "зал", kw::South, true},
        {"the last entry of the text", "#зал\n#сад\n север зал\n", "сад", kw::South, false},
        {"the keyword inside a quoted text", "#зал\n имя \"север\"\n#сад\n", "зал", kw::North, true},
        {"an unclosed quote", "#зал\n имя \"север\n север сад\n#сад\n", "зал", kw::North, false},
        {"a character that starts no token", "#зал\n имя ! север сад\n#сад\n", "зал", kw::North, false},
        {"the end keyword", "#зал\n конецсценария\n север сад\n", "зал", kw::North, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WriteScenario("game.scn", c.scenario);
        ASSERT_TRUE(LoadScenario("game.scn"));
        EXPECT_EQ(SearchesAgree(c.entry, c.code), c.kept);
    }
}

TEST_F(KeptSearchTest, AnIncludedFileIsSearchedInTheText) {
    WriteScenario("inc.scn", " юг сад\n север сад\n");
    WriteScenario("game.scn", "#зал\n^inc.scn\n#сад\n");
    ASSERT_TRUE(LoadScenario("game.scn"));
    // The lines of inc.scn are searched as part of the entry that includes them, and the answer is
    // kept.
    EXPECT_TRUE(SearchesAgree("зал", kw::North));
}

TEST_F(KeptSearchTest, ATextReplacedIsSearchedAfresh) {
    // The same layout, the keyword only in the first: a kept answer of the
    // first text would find it in the second.
    WriteScenario("one.scn", "#зал\n север сад\n#сад\n");
    WriteScenario("two.scn", "#зал\n юг   сад\n#сад\n");
    ASSERT_TRUE(LoadScenario("one.scn"));
    EXPECT_TRUE(SearchesAgree("зал", kw::North));
    // Holding this pointer keeps the first text's block alive, so the second text cannot be placed
    // at its address.
    std::shared_ptr<char[]> first = g.ScenarioText;
    // A continuation, the first text still held.
    ASSERT_TRUE(LoadScenarioKeepingOld("two.scn"));
    // The second text gets answers of its own, even though its layout matches the first.
    EXPECT_TRUE(SearchesAgree("зал", kw::North));
    // The first text put back, as a saved state does: its answers hold.
    g.ScenarioText = first;
    g.ScanPos = first.get();
    // ScanLabels registers the labels of the first text again from its start.
    ScanLabels();
    // Nothing new is kept, yet the answers still match the plain search, because those the first
    // text kept still hold for it.
    EXPECT_FALSE(SearchesAgree("зал", kw::North)) << "answered from what the first kept";
    // A new load frees the text first: the new block may take its place.
    first.reset();
    ASSERT_TRUE(LoadScenario("one.scn"));
    // After the reset each new load searches afresh: both loads keep new answers instead of
    // reusing ones kept for an earlier text.
    EXPECT_TRUE(SearchesAgree("зал", kw::North));
    ASSERT_TRUE(LoadScenario("two.scn"));
    EXPECT_TRUE(SearchesAgree("зал", kw::North));
}

#ifndef NDEBUG
TEST_F(KeptSearchTest, DebugBuildsStopWhereAKeptAnswerNoLongerHolds) {
    WriteScenario("game.scn", "#зал\n север сад\n#сад\n");
    ASSERT_TRUE(LoadScenario("game.scn"));
    EXPECT_TRUE(SearchesAgree("зал", kw::North));
    // Written in place behind the engine's back: the keyword is gone.
    char* north = std::strstr(g.ScenarioText.get(), WinFromUtf8("север").c_str());
    ASSERT_NE(north, nullptr);
    // One byte of the keyword is changed, so the answer kept for it no longer matches the text.
    north[0] = 'x';
    g.ScanPos = LocationBody(WinFromUtf8("зал").c_str());
    // In debug builds FindInEntry then dies with this message instead of answering from what it
    // kept.
    EXPECT_DEATH(FindInEntry(kw::North), "kept entry search disagrees");
}
#endif

}  // namespace
