// The command loop and movement, played through the recording display.
#include <optional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/commands.h"
#include "engine/cp1251.h"
#include "engine/keywords.h"
#include "engine/movement.h"
#include "engine/reader.h"
#include "engine/errors.h"
#include "tests/support/play_support.h"

namespace mirvol::testing {
namespace {

constexpr std::string_view kWorld = R"(Мир для прогулок
#зал
 Описание
  "Большой зал."
 Конец
 СЕВЕР чердак нужно лестница
 ЗАПАД сад нужно ключ иначе подвал
 ВОСТОК пустырь
 ВОСТОК кухня
 ЮГ кладовая спрятано
 ВНИЗ продолжение "part2.scn"
 ПЕРЕХОД дверь чулан нужно ключ
 ПЕРЕХОД окно сад
 ПЕРЕХОД оченьдлинныйпроходкоторыйдлиннеелюбойметки чулан
#кухня
 Описание
  "Тесная кухня."
 Конец
 ЮГ зал
 СОБЫТИЕ запах
 СОБЫТИЕ шум
#сад
 ВЫХОД
#подвал
#кладовая
 СЕВЕР зал
#чердак
#чулан
$ключ
 РАСПОЛОЖЕНИЕ кладовая
 ПОДНИМАЕТСЯ
$лестница
 ПОДНИМАЕТСЯ
$сундук
 РАСПОЛОЖЕНИЕ зал
 ДЕЙСТВИЕ открыть
 Комментарий
  "Сундук открыт."
 Конец
$ящик
 ИМЯ "короб"
 РАСПОЛОЖЕНИЕ зал
 ДЕЙСТВИЕ пнуть
 Комментарий
  "Пнули ящик."
 Конец
$коробка
 ИМЯ "короб"
 РАСПОЛОЖЕНИЕ зал
 ДЕЙСТВИЕ открыть
 Комментарий
  "Коробка открыта."
 Конец
@запах
 Описание
  "Пахнет супом."
 Конец
 СОБЫТИЕ
@шум
 Описание
  "Гремит посуда."
 Конец
)";

const Lines kHall = {"ЗАЛ", "Большой зал."};
const Lines kHallSight = {"ЧТО МЫ ВИДИМ", "сундук", "короб", "короб"};
const std::optional<Lines> kAny;  // the pane does not matter
const Lines kKitchen = {"КУХНЯ", "Тесная кухня.", "Пахнет супом.", "Гремит посуда."};

Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct LoopCase {
    const char* id;
    std::vector<std::string> commands;
    std::string location;        // where the player is afterwards
    Lines main;                  // MainPane afterwards
    std::optional<Lines> sight;  // SightPane afterwards, when it matters
    int gameOver = 0;
};

class CommandLoopTest : public PlayTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(CommandLoopTest, Plays) {
    const LoopCase& c = GetParam();
    Start(kWorld);
    TypeAll(c.commands);
    EXPECT_EQ(Location(), c.location);
    EXPECT_EQ(Main(), c.main);
    if (c.sight) {
        EXPECT_EQ(Sight(), *c.sight);
    }
    EXPECT_EQ(g.GameOver, c.gameOver);
    EXPECT_TRUE(Resting());
    EXPECT_TRUE(out.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLoopTest,
    ::testing::Values(
        // Side panes drawn afresh, MainPane kept, then the reply.
        LoopCase{"EmptyLine", {""}, "зал", Join(kHall, {"Я вас не понял."}), kHallSight, 0},
        // The first word is refused, the second moves; events run on arrival.
        LoopCase{"UnknownWordThenDirection",
                 {"прыгать восток"},
                 "кухня",
                 kKitchen,
                 Lines{"ЧТО МЫ ВИДИМ", "ничего"},
                 0},
        // The verb is refused, then the item's rules take the line.
        LoopCase{"VerbAndItemAtHand",
                 {"открыть сундук"},
                 "зал",
                 Join(kHall, {"Сундук открыт."}),
                 kHallSight,
                 0},
        // Two items answer to "короб": the first refuses the verb, the second
        // takes it.
        LoopCase{"SecondItemOfTheSameName",
                 {"открыть короб"},
                 "зал",
                 Join(kHall, {"Коробка открыта."}),
                 kHallSight,
                 0},
        LoopCase{"NorthWithoutLine", {"восток", "север"}, "кухня", {"Не пройти "}, Lines{}, 0},
        LoopCase{
            "UpWithoutLine", {"восток", "вверх"}, "кухня", Join(kKitchen, {"Не пройти "}), kAny, 0},
        LoopCase{"BlockedWithoutOtherwise",
                 {"север"},
                 "зал",
                 Join(kHall, {"Не пройти."}),
                 kHallSight,
                 0},
        LoopCase{"BlockedWithOtherwise", {"запад"}, "подвал", {"ПОДВАЛ"}, kAny, 0},
        LoopCase{"ConditionMet", {"юг", "взять ключ", "север", "запад"}, "сад", {"САД"}, kAny, 1},
        // The passage is blocked: MainPane gets its lines back and the next
        // word of the line is tried.
        LoopCase{"BlockedPassageAlone",
                 {"дверь"},
                 "зал",
                 Join(kHall, {"Я вас не понял."}),
                 kHallSight,
                 0},
        LoopCase{"BlockedPassageDrawsTwice",
                 {"дверь выход"},
                 "зал",
                 kHall,
                 Join(kHallSight, kHallSight),
                 1},
        LoopCase{"TargetNotALocation", {"восток"}, "кухня", kKitchen, kAny, 0},
        LoopCase{"HiddenExit", {"юг"}, "кладовая", {"КЛАДОВАЯ"}, kAny, 0},
        LoopCase{"PassageToFinalLocation", {"окно"}, "сад", {"САД"}, kAny, 1},
        LoopCase{"ExitTyped", {"выход"}, "зал", kHall, kAny, 1},
        LoopCase{"KeywordAlone", {"конец"}, "зал", kHall, kAny, 0},
        LoopCase{"LongPassageName",
                 {"оченьдлинныйпроходкоторыйдлиннеелюбойметки"},
                 "чулан",
                 {"ЧУЛАН"},
                 kAny,
                 0},
        // A character that cannot start a word ends the line there.
        LoopCase{"UnreadableWord", {"! восток"}, "зал", Join(kHall, {"Я вас не понял."}), kAny, 0},
        LoopCase{"VeryLongWord",
                 {std::string(300, 'z')},
                 "зал",
                 Join(kHall, {"Я вас не понял."}),
                 kAny,
                 0},
        LoopCase{"EventActionTyped", {"запах"}, "зал", Join(kHall, {"Я вас не понял."}), kAny, 0}),
    CaseId());

TEST_F(PlayTest, HiddenExitIsNotListed) {
    Start(kWorld);
    EXPECT_EQ(Exits(), (Lines{"ВЫХОДЫ", "Север", "Запад", "Восток", "Вниз", "дверь", "окно",
                              "оченьдлинныйпроходкоторыйдлиннеелюбойметки"}));
}

TEST_F(PlayTest, EventsRunOnlyOnArrival) {
    Start(kWorld);
    Type("восток");
    Type("см");
    EXPECT_EQ(Main(), (Lines{"КУХНЯ", "Тесная кухня."}));
}

constexpr std::string_view kNoDrop = R"(nodrop
#зал
$ключ
 РАСПОЛОЖЕНИЕ зал
 ПОДНИМАЕТСЯ
@взять
 Описание
  "Вы тянетесь к " предмет "."
 Конец
)";

TEST_F(PlayTest, TakeWithoutDroppingRunsTheScenarioAction) {
    Start(kNoDrop);
    out.ClearPanes();
    Type("взять ключ");
    EXPECT_EQ(Main(), (Lines{"Вы тянетесь к ключ."}));
    EXPECT_EQ(PlaceOf("ключ"), "зал");
    Type("бросить ключ");  // no action of that name: no reply at all
    EXPECT_EQ(Main(), (Lines{"Вы тянетесь к ключ."}));
}

constexpr std::string_view kSecondPart = R"(
#берег
 Описание
  "Шум волн."
 Конец
 СОБЫТИЕ чайки
$ракушка
 РАСПОЛОЖЕНИЕ берег
@чайки
 Описание
  "Кричат чайки."
 Конец
)";

TEST_F(PlayTest, ContinuationPlaysTheOtherFile) {
    WriteScenario("part2.scn", kSecondPart);
    Start(kWorld);
    Type("вниз");
    EXPECT_EQ(Location(), "берег");
    EXPECT_TRUE(Resting());
    EXPECT_EQ(Main(), Join(kHall, {"БЕРЕГ", "Шум волн.", "Кричат чайки."}));
    EXPECT_EQ(Sight(), Join(kHallSight, {"ЧТО МЫ ВИДИМ", "ракушка"}));
    EXPECT_EQ(FindLocation(WinFromUtf8("зал").c_str()), 0);
    EXPECT_TRUE(out.boxes.empty());
}

// Where the other file is looked for: the working folder, then the folder
// of the scenario playing; a missing file with an encoded ".scc" twin plays
// the twin.  Anything but a regular file is no such file.
TEST_F(PlayTest, ContinuationIsFoundAsIncludesAre) {
    struct Case {
        const char* id;
        const char* main;   // the scenario started
        const char* part;   // where the second part is written
        bool encoded;       // written as an encoded file
        const char* where;  // the location afterwards
        Lines boxes;
    };
    const Case cases[] = {
        {"beside the scenario", "g/game.scn", "g/part2.scn", false, "берег", {}},
        {"in the working folder", "g/game.scn", "part2.scn", false, "берег", {}},
        {"an encoded twin", "game.scn", "part2.scc", true, "берег", {}},
        {"an encoded twin beside the scenario", "g/game.scn", "g/part2.scc", true, "берег", {}},
        {"a folder of that name", "game.scn", "part2.scn/x", false, "зал",
         {"ERROR: Файл не найден"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::filesystem::create_directories(std::filesystem::path(c.main).parent_path().empty()
                                                ? "."
                                                : std::filesystem::path(c.main).parent_path());
        std::filesystem::create_directories(std::filesystem::path(c.part).parent_path().empty()
                                                ? "."
                                                : std::filesystem::path(c.part).parent_path());
        const std::string part = WinToDos(WinText(kSecondPart));
        WriteBytes(c.part, c.encoded ? Encoded(part) : part);
        out.boxes.clear();
        Start(kWorld, c.main);
        try {
            Type("вниз");
        } catch (const ScriptFailure&) {
        }
        EXPECT_EQ(Location(), c.where);
        EXPECT_EQ(Boxes(), c.boxes);
        ReleaseScenarioText();
        std::filesystem::remove_all("g");
        std::filesystem::remove_all(c.part);
        std::filesystem::remove_all("part2.scn");
    }
}

struct BrokenPart {
    const char* id;
    const char* text;  // nullptr: there is no such file
    bool throws;
    const char* box;
};

class BrokenContinuationTest : public PlayTest, public ::testing::WithParamInterface<BrokenPart> {};

// The other file is missing, or opens but does not load: the old game goes
// on.
TEST_P(BrokenContinuationTest, OldGameStillPlays) {
    const BrokenPart& c = GetParam();
    if (c.text) WriteScenario("part2.scn", c.text);
    Start(kWorld);
    if (c.throws) {
        EXPECT_THROW(Type("вниз"), ScriptFailure);
    } else {
        EXPECT_NO_THROW(Type("вниз"));
    }
    EXPECT_EQ(Boxes(), (Lines{c.box}));
    EXPECT_EQ(Location(), "зал");
    EXPECT_TRUE(Resting());
    Type("юг");
    Type("взять ключ");
    EXPECT_EQ(Location(), "кладовая");
    EXPECT_EQ(PlaceOf("ключ"), "#inve");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContinuationTest,
    ::testing::Values(BrokenPart{"Missing", nullptr, true, "ERROR: Файл не найден"},
                      BrokenPart{"NoLocation", "$камень\n", false, "Error: Нет локаций"},
                      BrokenPart{"DuplicateLabel", "#берег\n#берег\n", true,
                                 "ERROR: Дублирование меток"}),
    CaseId());

constexpr std::string_view kPit = R"(
#дом
 ВНИЗ яма
 СЕВЕР сарай
#яма
 ВВЕРХ дом
 Описание
  "Темно, " "и сыро
 Конец
#сарай
)";

// A script error during a command: the box, the exception, and the next
// command starts from the player's location.
TEST_F(PlayTest, ScriptErrorRepairsTheCursor) {
    Start(kPit);
    EXPECT_THROW(Type("вниз"), ScriptFailure);
    EXPECT_EQ(Boxes(), (Lines{"ERROR: Непарные кавычки"}));
    EXPECT_EQ(Location(), "яма");
    EXPECT_TRUE(Resting());
    out.ClearPanes();
    Type("вверх");
    EXPECT_EQ(Location(), "дом");
    EXPECT_EQ(Main(), (Lines{"ДОМ"}));
}

TEST_F(PlayTest, UnclosedQuoteTypedRepairsTheCursor) {
    Start(kPit);
    EXPECT_THROW(Type("открыть \"сундук"), ScriptFailure);
    EXPECT_EQ(Boxes(), (Lines{"ERROR: Непарные кавычки"}));
    EXPECT_TRUE(Resting());
    Type("север");
    EXPECT_EQ(Location(), "сарай");
}

TEST_F(PlayTest, ContinuationIntoFinalLocationEndsTheGame) {
    WriteScenario("part2.scn", "#конец\n ВЫХОД\n");
    Start(kWorld);
    Type("вниз");
    EXPECT_EQ(Location(), "конец");
    EXPECT_EQ(g.GameOver, 1);
}

constexpr std::string_view kLoops = R"(
#зал
 СЕВЕР зал
 СОБЫТИЕ эхо
#двор
 ЗАПАД двор
 СОБЫТИЕ оглядеться
 СОБЫТИЕ осмотреться
@эхо
 ДЕЙСТВИЕ эхо
@оглядеться
 Описание
  "Вы оглядываетесь."
 Конец
 ДЕЙСТВИЕ двор
@осмотреться
 Описание
  "Никого."
 Конец
)";

// An event that calls itself ends the command with a script error, not a
// stack overflow; the next command plays.
TEST_F(PlayTest, SelfCallingEventEndsTheCommand) {
    Start(kLoops);
    EXPECT_THROW(Type("север"), ScriptFailure);
    EXPECT_EQ(Boxes(), (Lines{"ERROR: Уровень вложенности GOSUB слишком велик"}));
    EXPECT_EQ(g.RunDepth, 0);
    EXPECT_TRUE(Resting());
    Type("выход");
    EXPECT_EQ(g.GameOver, 1);
}

// An event whose action names the location on an effect line runs once; the
// next event follows.
TEST_F(PlayTest, EventRescanningItsLocationRunsOnce) {
    Start(kLoops);
    MovePlayerTo("двор");
    Type("запад");
    EXPECT_EQ(Main(), (Lines{"ДВОР", "Вы оглядываетесь.", "Никого."}));
    EXPECT_TRUE(Resting());
}

}  // namespace
// The words of the directions and of the built-in commands are the ones
// the reader and the command loop know.
TEST(DirectionWords, AreTheKeywordsTheCommandLoopMovesBy) {
    for (const Direction& d : kDirections) {
        std::string typed(d.typed), shown(d.shown);
        SCOPED_TRACE(Utf8FromWin(typed));
        EXPECT_TRUE(IsDirection(d.code));
        EXPECT_EQ(LookupKeyword(typed.data()), d.code);
        EXPECT_EQ(LookupKeyword(shown.data()), d.code);
        EXPECT_EQ(TypedDirection(d.code), d.typed);
        EXPECT_TRUE(IsBuiltInCommand(d.code));
    }
    EXPECT_TRUE(TypedDirection(kw::Passage).empty());
    EXPECT_FALSE(IsDirection(kw::Passage));
}

TEST(BuiltInCommands, TakeAndDropOnlyWhileTheScenarioAllowsThem) {
    ResetGameState();
    for (const std::uint8_t code : {kw::Take, kw::Drop}) {
        g.DropAllowed = true;
        EXPECT_TRUE(IsBuiltInCommand(code));
        g.DropAllowed = false;
        EXPECT_FALSE(IsBuiltInCommand(code));
    }
    ResetGameState();
    for (const std::uint8_t code : {kw::Look, kw::Inventory, kw::Help, kw::Exit, kw::Description})
        EXPECT_TRUE(IsBuiltInCommand(code));
    for (const std::uint8_t code : {kw::Passage, kw::Name, kw::Event, std::uint8_t{0}})
        EXPECT_FALSE(IsBuiltInCommand(code));
}

}  // namespace mirvol::testing
