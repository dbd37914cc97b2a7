/*
 * Tests taking, dropping and examining items and listing the game's vocabulary against one small
 * scenario. Each case starts the scenario afresh with cleared panes and makes one call. It then
 * checks the main pane's reply, which side panes were drawn, where an item ended up, and that the
 * scan position did not move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cp1251.h"
#include "engine/items.h"
#include "engine/reader.h"
#include "tests/support/support.h"

using namespace mirvol;
using mirvol::testing::EngineTest;

namespace {

using Lines = std::vector<std::string>;

// The knife can be taken and has a name and two actions; the stone cannot be taken and has an
// empty action line. The key, carried, and the crowbar, in the hall, share one name; the lamp lies
// in another location and the dust in a destroyed place.
constexpr const char* kWorld =
    "#зал\n"
    " описание\n  \"Зал.\"\n конец\n"
    "$нож\n"
    " описание\n  \"Острый \" \"нож.\"\n конец\n"
    " имя \"ножик\"\n расположение зал\n поднимается\n действие резать\n действие колоть\n"
    "$камень\n расположение зал\n действие\n"
    "$шкаф\n имя \"ящик\"\n расположение \"#inve\"\n"
    "$ключ\n поднимается\n имя железо\n расположение \"#inve\"\n"
    "$лом\n имя железо\n поднимается\n расположение зал\n"
    "$лампа\n поднимается\n действие светить\n расположение кухня\n"
    "$пыль\n поднимается\n расположение \"#уничтожена\"\n"
    "#кухня\n"
    "@прыгать\n событие\n"
    "@петь\n";

class ItemsTest : public EngineTest {
protected:
    // The prefix goes before the first location so a header word such as nohelp takes effect.
    // Clearing panes leaves only the output of the call under test.
    void Start(const std::string& prefix = "") {
        ASSERT_TRUE(StartScenario(prefix + kWorld));
        out.ClearPanes();
    }

    // FindItemIndex returns a 1-based slot, or 0 when no item has that label.
    std::string PlaceOf(const char* label) {
        const int slot = FindItemIndex(WinFromUtf8(label).c_str());
        return slot ? Utf8FromWin(g.ItemTable[slot - 1].Place) : "no such item";
    }
};

TEST_F(ItemsTest, TakeDropAndExamine) {
    enum Op { Take, Drop, Examine };
    struct Case {
        const char* id;
        Op op;
        std::string word;
        Lines main;
        bool redrawn;        // SightPane and InventoryPane drawn again
        const char* item;    // whose place is checked afterwards
        const char* place;
    };
    // For "железо" the key matches first, so the take fails, even though the crowbar of the same
    // name lies in the hall and stays there. Dropping "ящик" finds the carried cabinet, which
    // cannot be taken, and gives "НЕ МОГУ.".
    const Case cases[] = {
        {"take by label", Take, "нож", {"Сделано."}, true, "нож", "#inve"},
        {"take by name", Take, "ножик", {"Сделано."}, true, "нож", "#inve"},
        {"take what cannot be taken", Take, "камень", {"НЕ МОГУ."}, true, "камень", "зал"},
        {"take what is carried", Take, "ключ", {"Чего-то не хватает."}, false, "ключ", "#inve"},
        {"take from elsewhere", Take, "лампа", {"Чего-то не хватает."}, false, "лампа", "кухня"},
        {"take the destroyed", Take, "пыль", {"Чего-то не хватает."}, false, "пыль",
         "#уничтожена"},
        {"take nothing", Take, "", {"Чего-то не хватает."}, false, "нож", "зал"},
        {"take: only the first match counts", Take, "железо", {"Чего-то не хватает."}, false,
         "лом", "зал"},
        {"take a word longer than the holder", Take, std::string(70, 'x'),
         {"Чего-то не хватает."}, false, "нож", "зал"},
        {"drop", Drop, "ключ", {"Сделано."}, true, "ключ", "зал"},
        {"drop by name", Drop, "ящик", {"НЕ МОГУ."}, true, "шкаф", "#inve"},
        {"drop what lies here", Drop, "нож", {"Чего-то не хватает."}, false, "нож", "зал"},
        {"drop from elsewhere", Drop, "лампа", {"Чего-то не хватает."}, false, "лампа", "кухня"},
        {"drop nothing", Drop, "", {"Чего-то не хватает."}, false, "ключ", "#inve"},
        {"examine by label", Examine, "нож", {"НОЖ", "Острый нож."}, false, "нож", "зал"},
        {"examine by name shows the label", Examine, "ножик", {"НОЖ", "Острый нож."}, false,
         "нож", "зал"},
        {"examine what is carried", Examine, "ящик", {"ШКАФ"}, false, "шкаф", "#inve"},
        {"examine from elsewhere", Examine, "лампа", {"НЕ МОГУ."}, false, "лампа", "кухня"},
        {"examine the destroyed", Examine, "пыль", {"НЕ МОГУ."}, false, "пыль", "#уничтожена"},
        {"examine nothing", Examine, "", {"НЕ МОГУ."}, false, "нож", "зал"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Start();
        // None of the three calls may move the scan position.
        const char* rest = g.ScanPos;
        const std::string word = WinFromUtf8(c.word);
        switch (c.op) {
        case Take: TakeItem(word.c_str()); break;
        case Drop: DropItem(word.c_str()); break;
        case Examine: ExamineItem(word.c_str()); break;
        }
        EXPECT_EQ(Main(), c.main);
        // Panes were cleared in Start, so a non-empty pane means the call drew it.
        EXPECT_EQ(!Sight().empty(), c.redrawn);
        EXPECT_EQ(!Inventory().empty(), c.redrawn);
        EXPECT_TRUE(Exits().empty());
        EXPECT_EQ(PlaceOf(c.item), c.place);
        EXPECT_EQ(g.ScanPos, rest);
    }
}

TEST_F(ItemsTest, TakingRedrawsBothItemPanes) {
    Start();
    TakeItem(WinFromUtf8("нож").c_str());
    // Items with a name are listed by it (the crowbar as железо), in table order.
    EXPECT_EQ(Sight(), (Lines{"ЧТО МЫ ВИДИМ", "камень", "железо"}));
    EXPECT_EQ(Inventory(), (Lines{"ИНВЕНТАРЬ", "ножик", "ящик", "железо"}));

    out.ClearPanes();
    DropItem(WinFromUtf8("ножик").c_str());
    // The dropped knife comes before the stone because table order, not drop order, decides the
    // listing.
    EXPECT_EQ(Sight(), (Lines{"ЧТО МЫ ВИДИМ", "ножик", "камень", "железо"}));
}

Lines BuiltInWords() {
    return {"снизу", "подключить", "nodrop", "nohelp", "вверх", "вниз", "выход",
            "exit",  "смотреть",   "см",     "се",     "во",    "за",   "инвентарь",
            "сумка", "поднять",    "взять",  "бросить", "изучить", "осмотреть",
            "север", "запад",      "юг",     "восток", "помощь"};
}

TEST_F(ItemsTest, VocabularyListsWordsVerbsAndActions) {
    struct Case {
        const char* id;
        const char* prefix;
        Lines tail;  // after the built-in words
    };
    const Case cases[] = {
        {"with help", "", {"резать", "\r\n", "светить", "прыгать", "петь"}},
        {"nohelp", "nohelp\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Start(c.prefix);
        const char* rest = g.ScanPos;
        ShowVocabulary();
        Lines expected = {"Примерный словарь"};
        const Lines words = BuiltInWords();
        expected.insert(expected.end(), words.begin(), words.end());
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Main(), expected);
        EXPECT_EQ(g.ScanPos, rest);
    }
}

TEST_F(ItemsTest, VocabularyOfFullTablesStopsAtTheirEnd) {
    // Every slot of both tables is filled, so the listing must end exactly at the last slot.
    std::string text = "#зал\n";
    for (int i = 0; i < kTableSlots; ++i)
        text += "$i" + std::to_string(i) + "\n действие v" + std::to_string(i) + "\n";
    for (int i = 0; i < kTableSlots; ++i) text += "@a" + std::to_string(i) + "\n";
    ASSERT_TRUE(StartScenario(text));
    out.ClearPanes();
    ShowVocabulary();
    const Lines main = Main();
    // One heading, 25 built-in words, one word per item and one per action.
    ASSERT_EQ(main.size(), 1u + BuiltInWords().size() + 2u * kTableSlots);
    EXPECT_EQ(main[26], "v0");
    // The "v127" expected here holds only when kTableSlots is 128.
    EXPECT_EQ(main[26 + kTableSlots - 1], "v127");
    EXPECT_EQ(main.back(), "a127");
}

}  // namespace
