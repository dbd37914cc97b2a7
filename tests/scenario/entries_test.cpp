/*
 * Checks the templates that append a room, item or action entry to a scenario file. AddRoom,
 * AddItem and AddAction take form fields held as Windows-1251 text and append the entry in code
 * page 866 with CRLF line ends. The helpers W, L and Dos let each case be written in UTF-8, and
 * Appended turns the added bytes back into UTF-8 with "\n" endings for comparison. Cases fix each
 * line's keyword, blanks, quoting and order, the results that write nothing, and how the previous
 * last line is ended. WrittenEntriesPlay then starts a game from such entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "engine/codepage.h"
#include "scenario/entries.h"
#include "scenario/unicode.h"
#include "tests/support/play_support.h"

using namespace mirvol;
using mirvol::testing::EngineTest;
using mirvol::testing::PlayTest;
using mirvol::testing::WinText;

namespace {

// A field's text typed as UTF-8, as the form holds it (Windows-1251).
std::string W(std::string_view utf8) { return WinFromUtf8(utf8); }

// A memo's lines typed as UTF-8.
std::vector<std::string> L(std::initializer_list<std::string_view> utf8) {
    std::vector<std::string> lines;
    // Each memo line is converted on its own, so the vector keeps one element per line, empty ones
    // included; nothing here splits text at line feeds.
    for (std::string_view line : utf8) lines.push_back(W(line));
    return lines;
}

// The bytes a scenario file holds for UTF-8 lines ended by "\n".
std::string Dos(std::string_view utf8) { return WinToDos(WinText(utf8)); }

// Reads in binary, so CR bytes and code page 866 bytes come back as stored; a file that cannot be
// opened reads as an empty string.
std::string ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EntriesTest : public EngineTest {
protected:
    const std::string file = "game.scn";
    // The seed entry as file bytes; it ends in a line end, so an added entry follows it directly
    // and Appended can cut it off by its size.
    const std::string before = Dos("#старт\n");

    void SetUp() override {
        EngineTest::SetUp();
        WriteBytes(file, before);
    }

    // What the last add appended to the file, in UTF-8 with "\n".
    std::string Appended() {
        const std::string bytes = ReadAll(file);
        // An add must only append: the bytes already in the file stay the same.
        EXPECT_EQ(bytes.substr(0, before.size()), before);
        std::string text;
        // Undoes Dos in reverse order, code page 866 to Windows-1251 to UTF-8, and dropping every
        // CR turns "\r\n" into "\n", so the expectations read as the entry's lines.
        for (char c : Utf8FromWin(DosToWin(bytes.substr(before.size()))))
            if (c != '\r') text += c;
        return text;
    }
};

// MemoLines splits at line feeds as the memo shows the text: a final line feed starts no further
// line, so "a\n" gives one line while a lone "\n" gives one empty line; a CR right before a line
// feed is removed, blanks stay.
TEST(MemoLines, SplitsTheTextAsTheMemoShowsIt) {
    struct Case { const char* id; std::string_view text; std::vector<std::string> lines; };
    const Case cases[] = {
        {"empty text has no line", "", {}},
        {"one line", "a", {"a"}},
        {"final line feed adds no line", "a\n", {"a"}},
        {"a lone line feed is one empty line", "\n", {""}},
        {"empty line kept", "a\n\nb", {"a", "", "b"}},
        {"CR before the line feed dropped", "a\r\nb", {"a", "b"}},
        {"blanks kept", "  \n ", {"  ", " "}},
    };
    for (const Case& c : cases) EXPECT_EQ(MemoLines(c.text), c.lines) << c.id;
}

// The head is "#" and the label as typed, leading blanks kept; each description line is quoted
// with two blanks before and one after, between " Описание" and " Конец"; aliases are quoted after
// "ИМЯ" and two blanks; passages, exits and the event are the keyword, one blank and the text
// unquoted. An empty memo line still gives its own line.
TEST_F(EntriesTest, RoomLines) {
    struct Case { const char* id; RoomFields fields; std::string_view entry; };
    const Case cases[] = {
        {"label alone", {.label = W("зал")}, "#зал\n"},
        {"label with leading blanks", {.label = W("  зал")}, "#  зал\n"},
        {"description", {.label = W("зал"), .description = L({"Большой зал.", "Темно."})},
         "#зал\n Описание\n  \"Большой зал.\" \n  \"Темно.\" \n Конец\n"},
        {"description of one empty line", {.label = W("зал"), .description = L({""})},
         "#зал\n Описание\n  \"\" \n Конец\n"},
        {"quotes inside a text are not escaped",
         {.label = W("зал"), .description = L({"а \"б\""})},
         "#зал\n Описание\n  \"а \"б\"\" \n Конец\n"},
        {"aliases, an empty one too", {.label = W("зал"), .aliases = L({"Зал", ""})},
         "#зал\n ИМЯ  \"Зал\" \n ИМЯ  \"\" \n"},
        {"passages, an empty one too",
         {.label = W("зал"), .passages = L({"дверь кухня", ""})},
         "#зал\n ПЕРЕХОД дверь кухня\n ПЕРЕХОД \n"},
        {"north", {.label = W("зал"), .north = W("кухня")}, "#зал\n СЕВЕР кухня\n"},
        {"south", {.label = W("зал"), .south = W("кухня")}, "#зал\n ЮГ кухня\n"},
        {"west", {.label = W("зал"), .west = W("кухня")}, "#зал\n ЗАПАД кухня\n"},
        {"east", {.label = W("зал"), .east = W("кухня")}, "#зал\n ВОСТОК кухня\n"},
        {"up", {.label = W("зал"), .up = W("кухня")}, "#зал\n ВВЕРХ кухня\n"},
        {"down", {.label = W("зал"), .down = W("кухня")}, "#зал\n ВНИЗ кухня\n"},
        {"event", {.label = W("зал"), .event = W("гром")}, "#зал\n СОБЫТИЕ гром\n"},
        {"a field of blanks is filled", {.label = W("зал"), .north = "  "}, "#зал\n СЕВЕР   \n"},
        {"everything, in the entry's order",
         {.label = W("зал"), .description = L({"Зал."}), .aliases = L({"Зал", "холл"}),
          .passages = L({"дверь кухня"}), .north = W("с"), .south = W("ю"), .west = W("з"),
          .east = W("в"), .up = W("вв"), .down = W("вн"), .event = W("гром")},
         "#зал\n Описание\n  \"Зал.\" \n Конец\n ИМЯ  \"Зал\" \n ИМЯ  \"холл\" \n"
         " ПЕРЕХОД дверь кухня\n СЕВЕР с\n ЮГ ю\n ЗАПАД з\n ВОСТОК в\n ВВЕРХ вв\n ВНИЗ вн\n"
         " СОБЫТИЕ гром\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Resetting the file for each case lets Appended see only this case's entry instead of
        // every earlier one too.
        WriteBytes(file, before);
        ASSERT_EQ(AddRoom(file, c.fields), AddResult::Added);
        EXPECT_EQ(Appended(), c.entry);
    }
}

// Items start with "$". The needed item is written only on the action's line, after " НУЖНО", and
// dropped when there is no action; the transformation has three blanks before its quote where
// other quoted fields have two; the three flags are bare keywords, last, in the order picked up,
// disappears, hidden.
TEST_F(EntriesTest, ItemLines) {
    struct Case { const char* id; ItemFields fields; std::string_view entry; };
    const Case cases[] = {
        {"label alone", {.label = W("ключ")}, "$ключ\n"},
        {"description", {.label = W("ключ"), .description = L({"Ржавый."})},
         "$ключ\n Описание\n  \"Ржавый.\" \n Конец\n"},
        {"aliases", {.label = W("ключ"), .aliases = L({"Ключ", ""})},
         "$ключ\n ИМЯ  \"Ключ\" \n ИМЯ  \"\" \n"},
        {"properties", {.label = W("ключ"), .properties = L({"железо", ""})},
         "$ключ\n СВОЙСТВО железо\n СВОЙСТВО \n"},
        {"appearances", {.label = W("ключ"), .appearances = L({"дверь"})},
         "$ключ\n ПОЯВЛЯЕТСЯ  \"дверь\" \n"},
        {"location", {.label = W("ключ"), .location = W("зал")}, "$ключ\n РАСПОЛОЖЕНИЕ зал\n"},
        {"action alone", {.label = W("ключ"), .action = W("открыть")},
         "$ключ\n ДЕЙСТВИЕ открыть\n"},
        {"action with what it needs",
         {.label = W("ключ"), .action = W("открыть"), .needed = W("замок")},
         "$ключ\n ДЕЙСТВИЕ открыть НУЖНО замок\n"},
        {"needed without an action is not written", {.label = W("ключ"), .needed = W("замок")},
         "$ключ\n"},
        {"comment", {.label = W("ключ"), .comment = L({"Щёлк."})},
         "$ключ\n Комментарий\n  \"Щёлк.\" \n Конец\n"},
        {"transformation: three blanks before the quote",
         {.label = W("ключ"), .transformation = W("обломок")},
         "$ключ\n ПРЕВРАЩАЕТСЯ   \"обломок\" \n"},
        {"can be picked up", {.label = W("ключ"), .canBePickedUp = true},
         "$ключ\n ПОДНИМАЕТСЯ\n"},
        {"disappears", {.label = W("ключ"), .disappears = true}, "$ключ\n ИСЧЕЗАЕТ\n"},
        {"hidden", {.label = W("ключ"), .hidden = true}, "$ключ\n СПРЯТАНО\n"},
        {"fields of blanks are filled", {.label = W("ключ"), .location = " ", .action = " "},
         "$ключ\n РАСПОЛОЖЕНИЕ  \n ДЕЙСТВИЕ  \n"},
        {"everything, in the entry's order",
         {.label = W("ключ"), .description = L({"Ржавый."}), .aliases = L({"Ключ"}),
          .properties = L({"железо"}), .appearances = L({"дверь"}), .location = W("зал"),
          .action = W("открыть"), .needed = W("замок"), .transformation = W("обломок"),
          .comment = L({"Щёлк."}), .canBePickedUp = true, .disappears = true, .hidden = true},
         "$ключ\n Описание\n  \"Ржавый.\" \n Конец\n ИМЯ  \"Ключ\" \n СВОЙСТВО железо\n"
         " ПОЯВЛЯЕТСЯ  \"дверь\" \n РАСПОЛОЖЕНИЕ зал\n ДЕЙСТВИЕ открыть НУЖНО замок\n"
         " Комментарий\n  \"Щёлк.\" \n Конец\n ПРЕВРАЩАЕТСЯ   \"обломок\" \n"
         " ПОДНИМАЕТСЯ\n ИСЧЕЗАЕТ\n СПРЯТАНО\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WriteBytes(file, before);
        ASSERT_EQ(AddItem(file, c.fields), AddResult::Added);
        EXPECT_EQ(Appended(), c.entry);
    }
}

// Actions start with "@". The event flag writes " СОБЫТИЕ " with a trailing blank, right after the
// description and before the needed lines; conditions that must not hold follow "неНУЖНО".
TEST_F(EntriesTest, ActionLines) {
    struct Case { const char* id; ActionFields fields; std::string_view entry; };
    const Case cases[] = {
        {"label alone", {.label = W("открыть")}, "@открыть\n"},
        {"description", {.label = W("открыть"), .description = L({"Вы тянете."})},
         "@открыть\n Описание\n  \"Вы тянете.\" \n Конец\n"},
        {"event right after the head line", {.label = W("открыть"), .event = true},
         "@открыть\n СОБЫТИЕ \n"},
        {"needed, an empty line too", {.label = W("открыть"), .needed = L({"предмет ключ", ""})},
         "@открыть\n НУЖНО предмет ключ\n НУЖНО \n"},
        {"not needed", {.label = W("открыть"), .notNeeded = L({"локация зал"})},
         "@открыть\n неНУЖНО локация зал\n"},
        {"actions", {.label = W("открыть"), .actions = L({"исчезает ключ", "  "})},
         "@открыть\n ДЕЙСТВИЕ исчезает ключ\n ДЕЙСТВИЕ   \n"},
        {"comment", {.label = W("открыть"), .comment = L({"Готово."})},
         "@открыть\n Комментарий\n  \"Готово.\" \n Конец\n"},
        {"everything: description, event, needed, not needed, actions, comment",
         {.label = W("открыть"), .description = L({"Вы тянете."}), .needed = L({"ключ"}),
          .notNeeded = L({"замок"}), .actions = L({"исчезает ключ"}), .comment = L({"Готово."}),
          .event = true},
         "@открыть\n Описание\n  \"Вы тянете.\" \n Конец\n СОБЫТИЕ \n НУЖНО ключ\n"
         " неНУЖНО замок\n ДЕЙСТВИЕ исчезает ключ\n Комментарий\n  \"Готово.\" \n Конец\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WriteBytes(file, before);
        ASSERT_EQ(AddAction(file, c.fields), AddResult::Added);
        EXPECT_EQ(Appended(), c.entry);
    }
}

// Compares raw bytes rather than going through Appended, so the code page 866 encoding and the CR
// of each line end are checked themselves.
TEST_F(EntriesTest, WritesCodePage866WithCrLf) {
    ASSERT_EQ(AddRoom(file, {.label = W("Зал"), .north = W("яма")}), AddResult::Added);
    EXPECT_EQ(ReadAll(file), before + "#\x87\xA0\xAB\r\n \x91\x85\x82\x85\x90 \xEF\xAC\xA0\r\n");
}

// A 200-character label and a 300-character action line come back whole: at these lengths the
// writer neither cuts nor wraps a piece.
TEST_F(EntriesTest, LongPiecesAreWrittenWhole) {
    const std::string label(200, 'a');
    const std::string line(300, 'b');
    ASSERT_EQ(AddAction(file, {.label = label, .actions = {line}}), AddResult::Added);
    EXPECT_EQ(Appended(), "@" + label + "\n ДЕЙСТВИЕ " + line + "\n");
}

// Each case is tried with all three adders, which must give the same result. With no scenario and
// no label, NoScenario is reported, so the scenario is checked before the label. MessageFor gives
// the box text and caption in Windows-1251, compared after conversion to UTF-8, and gives nothing
// for Added.
TEST_F(EntriesTest, WarningsComeInOrderAndWriteNothing) {
    struct Case {
        const char* id;
        std::string scenario, label;
        AddResult result;
        std::string_view text, caption;
    };
    const Case cases[] = {
        {"no scenario and no label", "", "", AddResult::NoScenario, "Scenario not open", "Warning"},
        {"no scenario", "", "x", AddResult::NoScenario, "Scenario not open", "Warning"},
        {"empty label", file, "", AddResult::EmptyLabel, "Метка пустая", "Warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A filled field in each call, so an empty entry is not the reason nothing is written.
        const std::vector<std::string> full = L({"x"});
        EXPECT_EQ(AddRoom(c.scenario, {.label = c.label, .description = full}), c.result);
        EXPECT_EQ(AddItem(c.scenario, {.label = c.label, .hidden = true}), c.result);
        EXPECT_EQ(AddAction(c.scenario, {.label = c.label, .event = true}), c.result);
        EXPECT_EQ(ReadAll(file), before);
        const std::optional<AddMessage> box = MessageFor(c.result);
        ASSERT_TRUE(box);
        EXPECT_EQ(Utf8FromWin(box->text), c.text);
        EXPECT_EQ(Utf8FromWin(box->caption), c.caption);
    }
    EXPECT_FALSE(MessageFor(AddResult::Added));
}

TEST_F(EntriesTest, FileThatCannotBeAppendedToIsReported) {
    // A path in a missing folder and a folder itself cannot be appended to; both give WriteFailed.
    for (const std::string name : {"no-such-folder/game.scn", "."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AddRoom(name, {.label = "x"}), AddResult::WriteFailed);
    }
    ASSERT_TRUE(MessageFor(AddResult::WriteFailed));
    EXPECT_EQ(Utf8FromWin(MessageFor(AddResult::WriteFailed)->text), "Не открыть файл");
}

// The new entry must begin a line. A bare line feed already ends one, so nothing is added; with no
// line end, "\r\n" is written first; a lone CR gets just the line feed, so "a\r" becomes "a\r\n"
// and not "a\r\r\n". An empty file gets the entry with nothing before it.
TEST_F(EntriesTest, NewEntryStartsOnALineOfItsOwn) {
    struct Case { const char* id; std::string before, after; };
    const Case cases[] = {
        {"empty file", "", "#x\r\n"},
        {"last line ended", "a\r\n", "a\r\n#x\r\n"},
        {"last line ended by a bare line feed", "a\n", "a\n#x\r\n"},
        {"last line without a line end", "a", "a\r\n#x\r\n"},
        {"last line ended by a lone CR", "a\r", "a\r\n#x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WriteBytes(file, c.before);
        ASSERT_EQ(AddRoom(file, {.label = "x"}), AddResult::Added);
        EXPECT_EQ(ReadAll(file), c.after);
    }
}

TEST_F(EntriesTest, MissingFileIsCreated) {
    // The add creates the missing file, which holds only the entry with no line end before it.
    ASSERT_EQ(AddItem("new.scn", {.label = "x"}), AddResult::Added);
    EXPECT_EQ(ReadAll("new.scn"), "$x\r\n");
}

// The add does not look for an entry with the same label: the second add writes the same lines
// again.
TEST_F(EntriesTest, AddingTwiceAppendsTheEntryTwice) {
    const ItemFields key{.label = W("ключ"), .canBePickedUp = true};
    ASSERT_EQ(AddItem(file, key), AddResult::Added);
    ASSERT_EQ(AddItem(file, key), AddResult::Added);
    EXPECT_EQ(Appended(), "$ключ\n ПОДНИМАЕТСЯ\n$ключ\n ПОДНИМАЕТСЯ\n");
}

// Entries written by the templates play as the scenario language says.
class WrittenEntriesPlay : public PlayTest {
protected:
    const std::string file = "game.scn";

    void SetUp() override {
        PlayTest::SetUp();
        WriteBytes(file, "");
    }

    // Starts a game from the written file, then shows the first location and the game window, so
    // Main() holds the opening text before any command is typed.
    void StartWritten() {
        ASSERT_TRUE(StartGame(file.c_str()));
        ShowLocation();
        out.ShowGameWindow();
    }

    // True only when a whole line of the main window equals the text; part of a line does not
    // count.
    bool Said(std::string_view utf8) const {
        for (const std::string& line : Main())
            if (line == utf8) return true;
        return false;
    }
};

// Play starts in зал, the first room written, and its description shows at once. The north exit
// leads to кухня, whose event action runs on arrival and prints its comment; typed as a command,
// the event's label is not understood. The passage "дверь зал" makes "дверь" lead back.
TEST_F(WrittenEntriesPlay, RoomExitsAndEvent) {
    ASSERT_EQ(AddRoom(file, {.label = W("зал"), .description = L({"Большой зал."}),
                             .aliases = L({"Зал"}), .north = W("кухня")}),
              AddResult::Added);
    ASSERT_EQ(AddRoom(file, {.label = W("кухня"), .aliases = L({"Кухня"}),
                             .passages = L({"дверь зал"}), .event = W("гром")}),
              AddResult::Added);
    ASSERT_EQ(AddAction(file, {.label = W("гром"), .comment = L({"Гремит гром."}), .event = true}),
              AddResult::Added);
    StartWritten();
    EXPECT_EQ(Location(), "зал");
    EXPECT_TRUE(Said("Большой зал.")) << ::testing::PrintToString(Main());
    Type("север");
    EXPECT_EQ(Location(), "кухня");
    EXPECT_TRUE(Said("Гремит гром.")) << ::testing::PrintToString(Main());
    Type("гром");
    EXPECT_TRUE(Said("Я вас не понял."));
    Type("дверь");
    EXPECT_EQ(Location(), "зал");
}

TEST_F(WrittenEntriesPlay, ItemRuleAndTransformation) {
    ASSERT_EQ(AddRoom(file, {.label = W("зал"), .north = W("кухня")}), AddResult::Added);
    ASSERT_EQ(AddRoom(file, {.label = W("кухня")}), AddResult::Added);
    ASSERT_EQ(AddItem(file, {.label = W("ключ"), .aliases = L({"ключ"}), .location = W("зал"),
                             .action = W("сломать"), .needed = W("молоток"),
                             .transformation = W("обломок"), .comment = L({"Хрусть."}),
                             .canBePickedUp = true, .disappears = true}),
              AddResult::Added);
    ASSERT_EQ(AddItem(file, {.label = W("молоток"), .aliases = L({"молоток"}),
                             .location = W("кухня")}),
              AddResult::Added);
    ASSERT_EQ(AddItem(file, {.label = W("обломок"), .aliases = L({"обломок"}), .hidden = true}),
              AddResult::Added);
    // The key needs молоток, which starts in кухня, so breaking the key in зал fails and the key
    // stays in the inventory. In кухня the rule applies: its comment shows, the hidden обломок
    // goes to the inventory and the key, marked to disappear, is destroyed.
    StartWritten();
    Type("взять ключ");
    EXPECT_EQ(PlaceOf("ключ"), "#inve");
    Type("сломать ключ");  // the hammer is elsewhere: the rule does not apply
    EXPECT_FALSE(Said("Хрусть."));
    EXPECT_EQ(PlaceOf("ключ"), "#inve");
    Type("север");
    Type("сломать ключ");
    EXPECT_TRUE(Said("Хрусть.")) << ::testing::PrintToString(Main());
    EXPECT_EQ(PlaceOf("обломок"), "#inve");
    EXPECT_EQ(PlaceOf("ключ"), "#уничтожена");
}

TEST_F(WrittenEntriesPlay, ActionConditions) {
    ASSERT_EQ(AddRoom(file, {.label = W("зал"), .north = W("кухня")}), AddResult::Added);
    ASSERT_EQ(AddRoom(file, {.label = W("кухня"), .south = W("зал")}), AddResult::Added);
    ASSERT_EQ(AddItem(file, {.label = W("ключ"), .aliases = L({"ключ"}), .location = W("зал"),
                             .canBePickedUp = true}),
              AddResult::Added);
    ASSERT_EQ(AddItem(file, {.label = W("сундук"), .aliases = L({"сундук"}),
                             .location = W("зал")}),
              AddResult::Added);
    ASSERT_EQ(AddAction(file, {.label = W("открыть"), .description = L({"Вы пробуете."}),
                               .needed = L({"ключ инвентарь"}), .notNeeded = L({"кухня"}),
                               .actions = L({"сундук исчезает"}), .comment = L({"Открыто."})}),
              AddResult::Added);
    // The action needs the key in the inventory and must not run in кухня. Without the key it
    // reports something missing; with the key in кухня it reports the place; back in зал it shows
    // its comment and removes сундук.
    StartWritten();
    Type("открыть");
    EXPECT_TRUE(Said("У вас чего-то не хватает")) << ::testing::PrintToString(Main());
    EXPECT_EQ(PlaceOf("сундук"), "зал");
    Type("взять ключ");
    Type("север");
    Type("открыть");
    EXPECT_TRUE(Said("Здесь нельзя это сделать")) << ::testing::PrintToString(Main());
    EXPECT_EQ(PlaceOf("сундук"), "зал");
    Type("юг");
    Type("открыть");
    EXPECT_TRUE(Said("Открыто.")) << ::testing::PrintToString(Main());
    EXPECT_EQ(PlaceOf("сундук"), "#уничтожена");
}

}  // namespace
