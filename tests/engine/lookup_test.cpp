// The hashed lookups answer exactly what the plain searches answer, as the
// label scan fills the tables and when rows are laid out by hand.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/keywords.h"
#include "engine/lookup.h"
#include "engine/reader.h"
#include "tests/support/support.h"

using namespace mirvol;
using mirvol::testing::EngineTest;

namespace {

using LookupTest = EngineTest;

// The three label tables; every lookup below is checked once for each kind.
constexpr LabelKind kKinds[] = {LabelKind::Location, LabelKind::Action, LabelKind::Item};

// Returns the Name field of one slot in the table of the given kind; Item, and any value the
// switch does not name, falls through to the item table.
char* NameField(LabelKind kind, int slot) {
    switch (kind) {
    case LabelKind::Location: return g.LocationTable[slot].Name;
    case LabelKind::Action: return g.ActionTable[slot].Name;
    case LabelKind::Item: break;
    }
    return g.ItemTable[slot].Name;
}

// Every lookup the reader makes, for one word, both ways.
void ExpectSameAnswers(const std::string& word) {
    SCOPED_TRACE(word);
    // The key is made once: the hashed lookups take it, while the linear ones in the same loop
    // search the raw text, for all three kinds and for both values of firstRunOnly.
    const LookupKey key = MakeKey(word.c_str());
    for (LabelKind kind : kKinds) {
        for (bool firstRunOnly : {false, true}) {
            EXPECT_EQ(FindLabel(kind, key, firstRunOnly),
                      linear::FindLabel(kind, word.c_str(), firstRunOnly));
        }
    }
    EXPECT_EQ(KeywordCode(key), linear::KeywordCode(word.c_str()));
}

// For each keyword row, its own key gives its code and an upper-case copy gives the same code
// through LookupKeyword. The word plus "x" gives 0. The word less its last letter gives whatever
// the plain search gives, since it may itself be a keyword.
TEST(KeywordLookup, EveryRowAndSomeStrangers) {
    for (int row = 0; row < kKeywordCount; ++row) {
        std::string word(KeywordTable[row].word);
        SCOPED_TRACE(row);
        EXPECT_EQ(KeywordCode(MakeKey(word.c_str())), KeywordTable[row].code);
        std::string upper = word;
        ToUpper(upper.data());
        EXPECT_EQ(LookupKeyword(upper.data()), KeywordTable[row].code) << "folded first";
        EXPECT_EQ(KeywordCode(MakeKey((word + "x").c_str())), 0);
        EXPECT_EQ(KeywordCode(MakeKey(word.substr(0, word.size() - 1).c_str())),
                  linear::KeywordCode(word.substr(0, word.size() - 1).c_str()));
    }
    EXPECT_EQ(KeywordCode(MakeKey("")), 0) << "the end marker is no keyword";
    // A null text finds no keyword either.
    EXPECT_EQ(KeywordCode(MakeKey(nullptr)), 0);
}

TEST_F(LookupTest, FollowsTheTablesAsTheyFillFromSlotZero) {
    // Rows registered one by one, with lookups in between, as the label
    // scan classifies words against the entries registered so far.
    std::vector<std::string> words;
    for (int slot = 0; slot < kTableSlots; ++slot) {
        // Names wrap at 100, so the slots from 100 on repeat earlier names; for example, slot 105
        // stores "n5" as slot 5 did.
        const std::string name = "n" + std::to_string(slot % 100);  // repeats after 100
        words.push_back(name);
        for (LabelKind kind : kKinds) {
            CopyField(NameField(kind, slot), kLabelSize, name.c_str());
            // Each stored name is probed together with the next slot's name, which is not stored
            // yet, or past slot 99 never is. So hits and misses are both compared while the tables
            // grow.
            for (const std::string& w : {name, std::string("n") + std::to_string(slot + 1)})
                ExpectSameAnswers(w);
        }
    }
    // Answers are slot numbers counted from 1: slot 5 holds "n5" and gives 6, and the copies of
    // "n5" that the wrap stores later never answer.
    EXPECT_EQ(FindLocation("n5"), 6) << "a repeated Name answers its first slot";
    // No slot stored "n127", because names wrap at 100; "n27" gives 28 from slot 27.
    EXPECT_EQ(FindItemIndex("n127"), 0);
    EXPECT_EQ(FindItemIndex("n27"), 28);
    // Once the tables are cleared, no name stored earlier is found by the action lookup.
    ClearTables();
    for (const std::string& w : words) EXPECT_EQ(FindAction(w.c_str()), 0);
}

TEST_F(LookupTest, RowsLaidOutByHandAfterReindexing) {
    struct Case {
        const char* id;
        std::vector<int> slots;  // where "w" + slot is stored, in this order
    };
    // The cases are a lone row in the last slot, a gap after slot 0, rows written in descending
    // order, and every slot filled.
    const Case cases[] = {
        {"only the last slot", {127}},
        {"a gap after slot 0", {0, 5, 6}},
        {"descending", {9, 3, 1, 0}},
        {"full", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ClearTables();
        std::vector<int> slots = c.slots;
        if (slots.empty())
            for (int s = 0; s < kTableSlots; ++s) slots.push_back(s);
        for (int s : slots)
            for (LabelKind kind : kKinds)
                CopyField(NameField(kind, s), kLabelSize, ("w" + std::to_string(s % 7)).c_str());
        // Rows were written out of order, or not from slot 0, so the index is rebuilt before any
        // lookup.
        ReindexTables();
        for (int w = 0; w < 8; ++w) ExpectSameAnswers("w" + std::to_string(w));
        // A row that then joins the run from slot 0 is found without reindexing.
        for (int s = 0; s < kTableSlots; ++s) {
            if (NameField(LabelKind::Location, s)[0]) continue;
            for (LabelKind kind : kKinds) CopyField(NameField(kind, s), kLabelSize, "joined");
            break;
        }
        ExpectSameAnswers("joined");
    }
}

TEST_F(LookupTest, RandomLayoutsAgreeWithThePlainSearch) {
    std::mt19937 rng(77);
    // Two plain letters and two bytes with the high bit set, in names of one to three characters,
    // give at most 4 + 16 + 64 = 84 different names, so slots often share one.
    const std::string letters = "ab\xE0\xE1";  // short names collide often
    auto randomName = [&] {
        std::string s(1 + rng() % 3, 'a');
        for (char& ch : s) ch = letters[rng() % letters.size()];
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        ClearTables();
        // Anywhere from no slots to all of them are filled, contiguously from slot 0 and without
        // reindexing, each table with its own random name per slot.
        const int used = static_cast<int>(rng() % (kTableSlots + 1));
        for (int s = 0; s < used; ++s)
            for (LabelKind kind : kKinds)
                CopyField(NameField(kind, s), kLabelSize, randomName().c_str());
        for (int probe = 0; probe < 20; ++probe) ExpectSameAnswers(randomName());
    }
}

TEST_F(LookupTest, TextsNoLabelCanHold) {
    // This is the longest text a label holds, since one byte is left for the terminator.
    const std::string longest(kLabelSize - 1, 'z');
    CopyField(g.ItemTable[0].Name, kLabelSize, (longest + "tail").c_str());  // cut to 31
    // The probes run from the exact label, through a whole token's length, down to the empty word.
    for (const std::string& w : {longest, longest + "tail", std::string(kTokenSize - 1, 'z'),
                                 std::string()}) {
        ExpectSameAnswers(w);
    }
    // Slot 0 holds exactly this text, so the answer is slot 0 counted from 1.
    EXPECT_EQ(FindItemIndex(longest.c_str()), 1);
    EXPECT_EQ(FindItemIndex((longest + "tail").c_str()), 1) << "compared as the label is cut";
    // With one z fewer before the tail, the cut text ends in "t" and differs from the label, so
    // nothing is found.
    EXPECT_EQ(FindItemIndex((longest.substr(1) + "tail").c_str()), 0);
    EXPECT_EQ(FindItemIndex(nullptr), 0);
}

TEST_F(LookupTest, AWordNamingALongLabelReadsAsTheLabel) {
    const std::string label(kLabelSize - 1, 'q');
    CopyField(g.LocationTable[0].Name, kLabelSize, (label + "rest").c_str());
    // Two words each begin with the whole label and go on past it; they are followed by one
    // 200-letter word longer than a token.
    std::string text = label + "rest " + label + "other " + std::string(200, 'w');
    g.ScanPos = text.c_str();
    EXPECT_EQ(ReadToken(), TokenKind::LocationName);
    // The token text is the word cut to the label's length, and that cut text is what matched the
    // location.
    EXPECT_EQ(std::string(g.CurrentToken.Text), label);
    UnreadToken();
    EXPECT_EQ(g.ScanPos, text.c_str()) << "the whole word is given back";
    ReadToken();
    // The second word differs from the first only past the cut, so it is classified the same way.
    EXPECT_EQ(ReadToken(), TokenKind::LocationName) << "the same after the cut";
    EXPECT_EQ(ReadToken(), TokenKind::Word);
    // The long word comes back as a plain word, cut to kTokenSize - 1 letters.
    EXPECT_EQ(std::string(g.CurrentToken.Text), std::string(kTokenSize - 1, 'w'));
}

TEST_F(LookupTest, ReadTokenClassifiesAgainstTheGrowingTables) {
    std::string text = "abc abc abc";
    g.ScanPos = text.c_str();
    // Classification happens at each read, against whatever the tables hold at that moment.
    EXPECT_EQ(ReadToken(), TokenKind::Word);
    CopyField(g.ItemTable[0].Name, kLabelSize, "abc");
    EXPECT_EQ(ReadToken(), TokenKind::ItemName);
    CopyField(g.LocationTable[0].Name, kLabelSize, "abc");
    // With the word in both tables, the location wins over the item; its code 1 is slot 0 counted
    // from 1.
    EXPECT_EQ(ReadToken(), TokenKind::LocationName);
    EXPECT_EQ(g.CurrentToken.Code, 1);
}

}  // namespace
