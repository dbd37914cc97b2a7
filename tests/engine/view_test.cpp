/*
 * Checks what the engine shows from scenario text. Starting a game fills four panes: Main with the
 * location's upper-case title and description, Sight with the items lying there, Inventory with
 * the items carried, and Exits with directions then passages. The tests cover block texts and how
 * they end, exit order and hiding, and an item entry whose quote never closes. They also cover the
 * location kept in lower case, and the entry-text helpers that print an action's block with a word
 * put in place of предмет. EntryTextTest sets the cursor on the first action's body before each
 * call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/reader.h"
#include "engine/view.h"
#include "tests/support/support.h"

using namespace mirvol;
using mirvol::testing::EngineTest;

namespace {

using Lines = std::vector<std::string>;

class ViewTest : public EngineTest {};

TEST_F(ViewTest, ShowsTheStartLocation) {
    struct Case {
        const char* id;
        const char* text;
        Lines main, sight, inventory, exits;
    };
    // The header lines each pane shows when it has nothing to list.
    const Lines nothingSeen = {"ЧТО МЫ ВИДИМ", "ничего"};
    const Lines nothingCarried = {"ИНВЕНТАРЬ", "У вас ничего нет."};
    // Reading the cases together: the title comes from имя when present, else from the label.
    // Texts on one line join, and each line is a pane line. A block ends at конец, at the next
    // entry or at a stray sign, and the first token after the keyword is dropped. Unquoted words
    // are lowered and appended without spaces. Directions follow a fixed order and appear once:
    // the first line for запад is hidden, so запад is not listed. An exit to нигде is still
    // listed. Passages follow in script order, skipping a bare or hidden one.
    const Case cases[] = {
        {"bare location", "#Зал\n", {"ЗАЛ"}, nothingSeen, nothingCarried, {"ВЫХОДЫ"}},
        {"title from the name, texts of a line joined, ended by конец",
         "#зал\n описание\n  \"Большой \" \"зал.\"\n  \"Второй.\"\n конец\n  \"после\"\n"
         " имя \"Тронный зал\"\n",
         {"ТРОННЫЙ ЗАЛ", "Большой зал.", "Второй."}, nothingSeen, nothingCarried, {"ВЫХОДЫ"}},
        {"a block running into the next entry", "#зал\n описание\n  \"Текст.\"\n\n#сад\n",
         {"ЗАЛ", "Текст."}, nothingSeen, nothingCarried, {"ВЫХОДЫ"}},
        {"the first token after the keyword is dropped",
         "#зал\n описание \"потерян\" \"первая\"\n  \"вторая\"\n конец\n",
         {"ЗАЛ", "первая", "вторая"}, nothingSeen, nothingCarried, {"ВЫХОДЫ"}},
        {"words appended as read", "#зал\n изучить\n  Слово \"и\" текст\n конец\n",
         {"ЗАЛ", "словоитекст"}, nothingSeen, nothingCarried, {"ВЫХОДЫ"}},
        {"a stray character ends the block", "#зал\n описание\n  \"а\"\n  !\n  \"б\"\n",
         {"ЗАЛ", "а"}, nothingSeen, nothingCarried, {"ВЫХОДЫ"}},
        {"directions in their fixed order",
         "#зал\n вниз сад\n вверх сад\n восток сад\n запад сад\n юг сад\n север сад\n#сад\n",
         {"ЗАЛ"}, nothingSeen, nothingCarried,
         {"ВЫХОДЫ", "Север", "Юг", "Запад", "Восток", "Вверх", "Вниз"}},
        {"each direction once, any spelling", "#зал\n се сад\n север сад\n сверху\n снизу\n",
         {"ЗАЛ"}, nothingSeen, nothingCarried, {"ВЫХОДЫ", "Север", "Вверх", "Вниз"}},
        {"hidden exits",
         "#зал\n север сад спрятано\n спрятано юг сад\n запад сад спрятано\n запад сад\n"
         " восток нигде\n",
         {"ЗАЛ"}, nothingSeen, nothingCarried, {"ВЫХОДЫ", "Юг", "Восток"}},
        {"passages in order after the directions",
         "#зал\n переход дверь сад\n переход\n переход люк сад спрятано\n юг сад\n"
         " переход \"Окно\" сад нужно ключ\n",
         {"ЗАЛ"}, nothingSeen, nothingCarried, {"ВЫХОДЫ", "Юг", "дверь", "Окно"}},
        {"items here and carried",
         "#зал\n"
         "$нож\n имя \"ножик\"\n расположение зал\n"
         "$меч\n расположение зал\n"
         "$тень\n спрятано\n расположение зал\n"
         "$ключ\n спрятано\n расположение \"#inve\"\n"
         "$лампа\n имя \"фонарь\"\n расположение \"#inve\"\n"
         "$шар\n расположение сад\n"
         "$пыль\n расположение \"#уничтожена\"\n"
         "#сад\n",
         {"ЗАЛ"}, {"ЧТО МЫ ВИДИМ", "ножик", "меч"}, {"ИНВЕНТАРЬ", "ключ", "фонарь"}, {"ВЫХОДЫ"}},
    };
    // The last case shows that hidden items are left out of Sight but still listed in Inventory,
    // named by имя when given. Items in сад or destroyed appear nowhere.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case restarts the game, and the panes are cleared first so nothing carries over
        // from the case before.
        out.ClearPanes();
        ASSERT_TRUE(StartScenario(c.text));
        EXPECT_EQ(Main(), c.main);
        EXPECT_EQ(Sight(), c.sight);
        EXPECT_EQ(Inventory(), c.inventory);
        EXPECT_EQ(Exits(), c.exits);
    }
}

// The last item entry cannot be read to its end (a NUL in the file leaves
// its quote open): the lists read it, and fail there, only where reading
// it always did, after the items before it; the current token is left
// where reading the last entry listed leaves it (the carried key's place,
// a quoted "#", ends its entry).
TEST_F(ViewTest, AnItemEntryThatCannotBeReadToItsEnd) {
    // Three entries that read to their end. The case adds a fourth whose quote stays open.
    const std::string before =
        "#зал\n"
        "$нож\n имя \"ножик\"\n расположение зал\n"
        "$тень\n спрятано\n расположение зал\n"
        "$ключ\n расположение \"#inve\"\n";
    struct Case {
        const char* id;
        std::string last;  // the last entry, its quote left open
        Lines sight, inventory;
        bool fails;
        std::string token;  // the current token after the inventory is listed again
    };
    const Case cases[] = {
        {"lying here: its search for спрятано fails",
         "$обрыв\n имя \"обрыв\"\n расположение зал\n описание \"начало", {"ЧТО МЫ ВИДИМ", "ножик"},
         {"ИНВЕНТАРЬ", "ключ"}, true, ""},
        {"elsewhere: never read", "$обрыв\n расположение сад\n описание \"начало",
         {"ЧТО МЫ ВИДИМ", "ножик"}, {"ИНВЕНТАРЬ", "ключ"}, false, "#inve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        out.ClearPanes();
        // Line ends become CR LF. Three NULs follow, then a closing quote and line end that lie
        // past them.
        WriteBytes("game.scn", WinToDos(mirvol::testing::WinText(before + c.last)) + std::string(3, '\0') + "\"\r\n");
        ASSERT_TRUE(StartGame("game.scn"));
        // Stays 0 when ShowLocation returns normally.
        int failed = 0;
        try {
            ShowLocation();
        } catch (const ScriptFailure& failure) {
            failed = failure.code();
        }
        // When the entry lies in зал, listing fails with UnpairedQuotes, yet both panes already
        // hold what was read before it: ножик (тень hidden) and ключ. An entry lying elsewhere is
        // never read, so nothing fails.
        EXPECT_EQ(failed, c.fails ? err::UnpairedQuotes : 0);
        EXPECT_EQ(Sight(), c.sight);
        EXPECT_EQ(Inventory(), c.inventory);
        // Only the case that did not fail lists the inventory again. The token left is "#inve",
        // the quoted place that ends ключ's entry.
        if (c.fails) continue;
        ShowInventory();
        EXPECT_EQ(Utf8FromWin(T().Text), c.token);
    }
}

// "ЗаЛ" is kept as "зал", the cursor is left at the location's body, and the title is shown in
// capitals.
TEST_F(ViewTest, LocationIsKeptInSmallLettersAndTheCursorStays) {
    ASSERT_TRUE(StartScenario("#ЗаЛ\n север сад\n#сад\n"));
    EXPECT_EQ(Utf8FromWin(g.CurrentLocation), "зал");
    EXPECT_EQ(g.ScanPos, g.LocationTable[0].Body);
    EXPECT_EQ(Main(), Lines{"ЗАЛ"});
}

class EntryTextTest : public EngineTest {
protected:
    // Starts the scenario and puts the cursor on the first action's Body.
    void AtAction(std::string_view utf8) {
        ASSERT_TRUE(StartScenario(utf8));
        out.ClearPanes();
        // Places the cursor on the first action's body, where ShowEntryText and ShowComment expect
        // to read from.
        g.ScanPos = g.ActionTable[0].Body;
    }
};

// The word given replaces предмет inside the description, and an empty word leaves the two spaces
// around it. kw::Comment prints the comment block instead. A keyword with no block in the action
// prints nothing.
TEST_F(EntryTextTest, PutsTheWordInPlaceOfПредмет) {
    struct Case {
        const char* id;
        const char* substitution;
        std::uint8_t code;
        Lines main;
    };
    const Case cases[] = {
        {"a word", "громко", kw::Description, {"Вы громко поёте."}},
        {"nothing", "", kw::Description, {"Вы  поёте."}},
        {"comment block", "x", kw::Comment, {"Тихо."}},
        {"no such block", "x", kw::Have, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        AtAction("#зал\n@петь\n описание\n  \"Вы \" предмет \" поёте.\"\n конец\n"
                 " комментарий\n  \"Тихо.\"\n конец\n");
        ShowEntryText(c.code, WinFromUtf8(c.substitution).c_str());
        EXPECT_EQ(Main(), c.main);
    }
}

TEST_F(EntryTextTest, CutsLongLines) {
    const std::string a(100, 'a'), b(100, 'b'), c(100, 'c');
    // The second and third quoted texts touch with no blank between them and still join. 100 + 100
    // + 55 = 255 characters are kept, the rest of the third is dropped, and "next" starts its own
    // line.
    AtAction("#зал\n@петь\n описание\n  \"" + a + "\" \"" + b + "\"\"" + c + "\"\n  \"next\"\n");
    ShowEntryText(kw::Description, "");
    EXPECT_EQ(Main(), (Lines{a + b + c.substr(0, 55), "next"}));
}

// After printing, ShowComment returns the cursor to where it was, the action's body.
TEST_F(EntryTextTest, CommentPutsTheCursorBack) {
    AtAction("#зал\n@петь\n комментарий\n  \"Тихо.\"\n конец\n");
    const char* body = g.ScanPos;
    ShowComment();
    EXPECT_EQ(g.ScanPos, body);
    EXPECT_EQ(Main(), Lines{"Тихо."});
}

}  // namespace
