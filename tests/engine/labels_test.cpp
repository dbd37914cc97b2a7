/*
 * Checks the label scan of a scenario text and the item lookups that use its tables. Each test
 * turns a UTF-8 scenario into the single-byte text the engine reads and points the shared cursor
 * g.ScanPos at it. It then calls ScanLabels, which fills the location, action and item tables with
 * names, places and Body pointers into that text. The tests read the tables back as UTF-8, or
 * query the items through FindItemByAlias, FindItemHere, ItemOfWord, LiesHere and AtHand. They
 * check the results, the script error codes, and that the lookups leave the cursor and current
 * token as they found them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/reader.h"
#include "tests/support/support.h"

using namespace mirvol;
using mirvol::testing::EngineTest;
using mirvol::testing::WinText;

namespace {

class LabelsTest : public EngineTest {
protected:
    // Assigning a new scenario here may leave Body pointers from the previous scan dangling, so
    // tables are only read after the Scan that filled them.
    std::string text;  // kept alive while the tables point into it

    void Scan(std::string_view utf8) {
        text = WinText(utf8);
        // ScanLabels reads from g.ScanPos, so the cursor must point at the new text first; the
        // scan puts it back at the start when done.
        g.ScanPos = text.c_str();
        ScanLabels();
    }

    // "label" or "label@place" for items, per used row, in UTF-8.
    template <typename Row>
    static std::vector<std::string> Names(const Row* table) {
        std::vector<std::string> names;
        // Reading stops at the first row with an empty name, so every table is expected to be
        // filled from slot 0 with no gaps.
        for (int i = 0; i < kTableSlots && table[i].Name[0]; ++i) {
            std::string name = Utf8FromWin(table[i].Name);
            // Only rows with a Place member, the item rows, get "@place". Location and action rows
            // come out as bare names. For example, an item нож placed in зал gives "нож@зал", and
            // one with no place line gives "нож@".
            if constexpr (requires { table[i].Place; })
                name += "@" + Utf8FromWin(table[i].Place);
            names.push_back(name);
        }
        return names;
    }

    // The position of the first occurrence of utf8 in the text.
    const char* At(std::string_view utf8) const {
        // Precondition: the word must occur in the text. A missing word makes find return npos,
        // which gives a pointer outside the string.
        return text.c_str() + text.find(WinFromUtf8(utf8));
    }

    static std::string Win(std::string_view utf8) { return WinFromUtf8(utf8); }
};

TEST_F(LabelsTest, RegistersEntriesByKindInTextOrder) {
    struct Case {
        const char* id;
        const char* text;
        std::vector<std::string> locations, actions, items;
    };
    // These cases show the scan's rules. A head counts only as the first non-blank character of a
    // line. Unquoted labels are stored in lower case, and quoted or numeric ones as written. An
    // item takes its place from the first place line found after its head, even past later
    // entries. A head or place word ending its line yields the line-end pair "\r\n" itself. Labels
    // are cut at 31 characters.
    const Case cases[] = {
        {"each kind", "#Зал\n$нож\n расположение зал\n@Петь\n#сад\n",
         {"зал", "сад"}, {"петь"}, {"нож@зал"}},
        {"heads after blanks, rest of the head line ignored",
         "  #зал $меч\n\t@петь #сад\n", {"зал"}, {"петь"}, {}},
        {"a head inside a line opens nothing", "#зал\n описание #сад\n x $нож\n", {"зал"}, {}, {}},
        {"quoted and numeric labels as written", "#\"Зал Один\"\n#12\n", {"Зал Один", "12"}, {}, {}},
        {"item without a place, next entry registered", "$нож\n описание\n#зал\n$меч\n",
         {"зал"}, {}, {"нож@", "меч@"}},
        {"item's search ends at a stray character", "$нож\n!\n#зал\n", {"зал"}, {}, {"нож@"}},
        {"place line anywhere, first one counts",
         "$нож\n описание\n  \"x\"\n конец\n расположение сад\n расположение зал\n#сад\n",
         {"сад"}, {}, {"нож@сад"}},
        {"place quoted", "$нож\n расположение \"#inve\"\n#зал\n", {"зал"}, {}, {"нож@#inve"}},
        {"place as the last word of its line", "$нож\n расположение\n#зал\n", {"зал"}, {},
         {"нож@\r\n"}},
        {"end of scenario stops the scan", "#зал\nконецсценария\n#сад\n", {"зал"}, {}, {}},
        {"end of scenario as a place", "$нож\n расположение конецсценария\n#зал\n", {}, {},
         {"нож@конецсценария"}},
        {"a label cut at 31 characters",
         "#абвгдеёжзийклмнопрстуфхцчшщъыьэюя\n", {"абвгдеёжзийклмнопрстуфхцчшщъыьэ"}, {}, {}},
        {"a head alone on its line, and one ending the text", "#\n#зал\n#", {"\r\n", "зал"}, {}, {}},
        {"a last line without its line end", "#зал", {"зал"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Scan(c.text);
        // The scan leaves the cursor back at the start of the text.
        EXPECT_EQ(g.ScanPos, text.c_str());
        EXPECT_EQ(Names(g.LocationTable), c.locations);
        EXPECT_EQ(Names(g.ActionTable), c.actions);
        EXPECT_EQ(Names(g.ItemTable), c.items);
    }
}

// Body points just past the head sign, whatever blanks stand before it.
TEST_F(LabelsTest, BodyStandsJustAfterTheHead) {
    Scan("  #зал\n$нож\n@петь\n");
    EXPECT_EQ(g.LocationTable[0].Body, At("зал"));
    EXPECT_EQ(g.ItemTable[0].Body, At("нож"));
    EXPECT_EQ(g.ActionTable[0].Body, At("петь"));
}

TEST_F(LabelsTest, NamesOfEntriesDoNotEndTheScan) {
    // The tenth location's code is that of the end of the text, the 24th's
    // that of "расположение".
    std::string scenario;
    // Builds locations l1 to l24, whose names must not be mistaken for the codes named above.
    for (int i = 1; i <= 24; ++i) scenario += "#l" + std::to_string(i) + "\n";
    // "l10" in a body line and "l24" before the place word are plain words. The scan still reaches
    // #last, and the item still takes l3 as its place.
    scenario += "l10 text\n$нож\n l24 расположение l3\n#last\n";
    Scan(scenario);
    // Slot 24 is the 25th location, the one after l1 to l24.
    EXPECT_STREQ(g.LocationTable[24].Name, "last");
    EXPECT_STREQ(g.ItemTable[0].Place, "l3");
}

TEST_F(LabelsTest, LabelErrors) {
    struct Case {
        const char* id;
        std::string text;
        int error;  // -1: loads
    };
    std::string full;
    // Exactly kTableSlots items, the table's capacity, so one more item overflows it.
    for (int i = 0; i < kTableSlots; ++i) full += "$i" + std::to_string(i) + "\n";
    // The label after '#' is 31 letters, the cut length. Appending "1" and "2" therefore gives two
    // labels that are equal once cut.
    const std::string longA = "#абвгдеёжзийклмнопрстуфхцчшщъыьэ";
    // Duplicates are checked within one kind only and ignore case, so #ЗАЛ repeats #зал but $зал
    // and @зал do not.
    const Case cases[] = {
        {"same label in each kind", "#зал\n$зал\n@зал\n", -1},
        {"two locations", "#зал\n#сад\n#ЗАЛ\n", err::DuplicateLabel},
        {"two actions", "@петь\n@петь\n", err::DuplicateLabel},
        {"same after the cut", longA + "1\n" + longA + "2\n", err::DuplicateLabel},
        {"128 items", full, -1},
        {"129 items", full + "$more\n", err::TableFull},
        {"unclosed quote first on a line", "#зал\n \"abc\n", err::UnpairedQuotes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.error < 0) {
            EXPECT_NO_THROW(Scan(c.text));
            continue;
        }
        // Only ScriptFailure is caught. A scan that returns normally is recorded as a failure, and
        // any other exception fails the test through gtest.
        try {
            Scan(c.text);
            ADD_FAILURE() << "no script error";
        } catch (const ScriptFailure& f) {
            EXPECT_EQ(f.code(), c.error);
        }
    }
}

// Item slots answered by the lookups count from 1, with 0 for no item. Here нож is 1, меч 2, ключ
// 3, пыль 4 and тень 5.
class ItemLookupTest : public LabelsTest {
protected:
    void SetUp() override {
        LabelsTest::SetUp();
        Scan("#зал\n"
             "$нож\n имя \"ножик\"\n имя кинжал\n расположение зал\n"
             "$меч\n имя \"Клинок\"\n расположение сад\n"
             "$ключ\n имя ножик\n расположение \"#inve\"\n"
             "$пыль\n расположение \"#уничтожена\"\n"
             "$тень\n имя нигде\n"
             "#сад\n");
        // Standing in зал puts нож here, while ключ is carried ("#inve"). меч, пыль and тень lie
        // elsewhere, are destroyed and have no place.
        CopyField(g.CurrentLocation, kLocationSize, Win("зал").c_str());
    }
};

TEST_F(ItemLookupTest, FindsItemsByAnyName) {
    struct Case {
        const char* id;
        const char* word;
        int start;
        int byAlias;
        int here;
    };
    // FindItemByAlias ignores where an item is. FindItemHere answers only items in the current
    // location or carried, starting at the 0-based index start. So "ножик" from start 1 skips нож
    // and finds the carried ключ, slot 3. Quoted names match case-sensitively as written.
    const Case cases[] = {
        {"label", "нож", 0, 1, 1},
        {"quoted name", "ножик", 0, 1, 1},
        {"word name", "кинжал", 0, 1, 1},
        {"elsewhere", "меч", 0, 2, 0},
        {"a capital in a quoted name", "клинок", 0, 0, 0},
        {"quoted name as written", "Клинок", 0, 2, 0},
        {"carried, from a later start", "ножик", 1, 1, 3},
        {"start after the match", "нож", 1, 1, 0},
        {"destroyed", "пыль", 0, 4, 0},
        {"nowhere", "нигде", 0, 5, 0},
        {"empty text", "", 0, 0, 0},
        {"unknown", "лампа", 0, 0, 0},
        {"start past the table", "нож", kTableSlots, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string word = Win(c.word);
        EXPECT_EQ(FindItemByAlias(word.c_str()), c.byAlias);
        EXPECT_EQ(FindItemHere(word.c_str(), c.start), c.here);
    }
}

// An action line's word names the first item answering to it, by its label
// or by a name: a later item labelled so is not the one found.
TEST_F(LabelsTest, ItemOfAWordAndHowItAnswers) {
    // пленник (slot 1) is named "купец" and купец (slot 2) is named пленник. Both words therefore
    // reach slot 1, one by name and one by label.
    Scan("#зал\n$пленник\n имя \"купец\"\n$купец\n имя пленник\n$вор\n");
    const struct {
        const char* word;
        int slot;
        bool byName;
    } cases[] = {
        {"купец", 1, true}, {"пленник", 1, false}, {"вор", 3, false}, {"стража", 0, false}, {"", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const WordItem found = ItemOfWord(Win(c.word).c_str());
        EXPECT_EQ(found.slot, c.slot);
        EXPECT_EQ(found.byName, c.byName);
        // FindItemByAlias answers the same slot as ItemOfWord for every word, including the empty
        // one.
        EXPECT_EQ(FindItemByAlias(Win(c.word).c_str()), c.slot);
    }
}

TEST_F(ItemLookupTest, LookupsPutTheCursorBack) {
    // Any position inside the text will do. The cursor, token text, kind, code, start and length
    // are all given values that the lookups must restore.
    const char* pos = text.c_str() + 3;
    g.ScanPos = pos;
    CopyField(g.CurrentToken.Text, kTokenSize, "word");
    g.TokenLength = 4;

    g.CurrentToken.Kind = TokenKind::Word;
    g.CurrentToken.Code = 7;
    g.TokenStart = pos;

    EXPECT_EQ(FindItemHere(g.CurrentToken.Text, 0), 0);
    EXPECT_EQ(FindItemByAlias("word"), 0);
    EXPECT_EQ(g.ScanPos, pos);
    EXPECT_STREQ(g.CurrentToken.Text, "word");
    EXPECT_EQ(g.CurrentToken.Kind, TokenKind::Word);
    EXPECT_EQ(g.CurrentToken.Code, 7);
    EXPECT_EQ(g.TokenStart, pos);
    EXPECT_EQ(g.TokenLength, 4);

    // The word may be the current token itself.
    CopyField(g.CurrentToken.Text, kTokenSize, Win("кинжал").c_str());
    // The word passed here is the token buffer itself. The lookup still finds кинжал in slot 1 and
    // leaves the cursor at pos.
    EXPECT_EQ(FindItemHere(g.CurrentToken.Text, 0), 1);
    EXPECT_EQ(FindItemByAlias(Win("кинжал").c_str()), 1);
    EXPECT_EQ(g.ScanPos, pos);
}

// The names are read once; a new text is read again.
TEST_F(ItemLookupTest, NamesFollowTheTables) {
    EXPECT_EQ(FindItemByAlias(Win("кинжал").c_str()), 1);
    // In the new text кинжал names slot 2 and ножик names nothing, so the names follow the current
    // tables rather than the earlier scan.
    Scan("#зал\n$ключ\n расположение зал\n$нож\n имя кинжал\n");
    EXPECT_EQ(FindItemByAlias(Win("кинжал").c_str()), 2);
    EXPECT_EQ(FindItemByAlias(Win("ножик").c_str()), 0);
    Scan("#зал\n");
    EXPECT_EQ(FindItemByAlias(Win("кинжал").c_str()), 0);
}

// An entry whose search for its names meets a quote left open: the names
// before the quote answer, and a lookup that has to read past it raises the
// script error, exactly where the plain search of the entries does.
TEST_F(LabelsTest, AnOpenQuoteAmongTheNamesFailsWhereReadingFails) {
    // нож's last name line opens a quote that is never closed. Any reading past that line meets
    // the open quote, while the names before it are still readable.
    Scan("#зал\n"
         "$нож\n расположение зал\n имя кинжал\n имя \"ножик\n"
         "$меч\n расположение зал\n имя клинок\n"
         "$щит\n расположение сад\n имя клинок\n"
         "#сад\n");
    CopyField(g.CurrentLocation, kLocationSize, Win("зал").c_str());
    struct Case {
        const char* id;
        const char* location;
        const char* word;
        int start;
        int byAlias;  // -1: script error 1
        int here;
    };
    // The lookups throw only when they must read past нож's names. From start 1, нож's entry is
    // skipped and меч is found. At сад, нож is not at hand, so its names are never read and щит
    // (slot 3) answers.
    const Case cases[] = {
        {"label before the quote", "зал", "нож", 0, 1, 1},
        {"name before the quote", "зал", "кинжал", 0, 1, 1},
        {"a later item's name", "зал", "клинок", 0, -1, -1},
        {"a start past the entry", "зал", "клинок", 1, -1, 2},
        {"the entry not at hand", "сад", "клинок", 0, -1, 3},
        {"nobody's name", "сад", "лампа", 0, -1, 0},
    };
    // Turns a ScriptFailure into -1 after checking its code, so thrown and returned answers
    // compare in one table.
    auto answer = [](auto lookup) {
        try {
            return lookup();
        } catch (const ScriptFailure& f) {
            EXPECT_EQ(f.code(), err::UnpairedQuotes);
            return -1;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CopyField(g.CurrentLocation, kLocationSize, Win(c.location).c_str());
        const std::string word = Win(c.word);
        const char* w = word.c_str();
        EXPECT_EQ(answer([&] { return FindItemByAlias(w); }), c.byAlias);
        // The linear versions must agree with the others case by case, including where each one
        // throws.
        EXPECT_EQ(answer([&] { return linear::FindItemByAlias(w); }), c.byAlias);
        EXPECT_EQ(answer([&] { return FindItemHere(w, c.start); }), c.here);
        EXPECT_EQ(answer([&] { return linear::FindItemHere(w, c.start); }), c.here);
    }
}

TEST_F(ItemLookupTest, NothingLiesAtAnEmptyLocation) {
    g.CurrentLocation[0] = '\0';
    // The empty current location does not match тень's empty place.
    EXPECT_FALSE(LiesHere(4));  // its place is empty too
    EXPECT_EQ(FindItemHere(Win("нигде").c_str(), 0), 0);
    EXPECT_FALSE(AtHand(0));
    // AtHand takes a 0-based index. ключ (index 2) is carried, so it is at hand even with no
    // location, while нож (index 0) is not.
    EXPECT_TRUE(AtHand(2));
}

TEST_F(ItemLookupTest, PlacesAreSetAndCompared) {
    SetPlace(0, kCarriedPlace);
    EXPECT_TRUE(PlaceIs(0, kCarriedPlace));
    EXPECT_FALSE(LiesHere(0));
    SetPlace(0, g.CurrentLocation);
    EXPECT_TRUE(LiesHere(0));
    // A place longer than the field is cut to 31 characters.
    SetPlace(1, std::string(40, 'x'));
    EXPECT_EQ(std::string(g.ItemTable[1].Place), std::string(31, 'x'));
    SetPlace(1, kDestroyedPlace);
    EXPECT_TRUE(PlaceIs(1, "#уничтожена"_cp));
}

}  // namespace
