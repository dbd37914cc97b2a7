// The game controller: the game window's entries and the editor's run, in
// both failure settings (starting from the editor, and playing).
#include <stdexcept>

#include "controller/controller.h"
#include "engine/commands.h"
#include "engine/errors.h"
#include "tests/support/support.h"

namespace mirvol::testing {
namespace {

using Lines = std::vector<std::string>;

constexpr std::string_view kHall =
    "#зал\n"
    " ИМЯ \"Большой зал\"\n"
    " Описание\n"
    "  \"Здесь темно.\"\n"
    " Конец\n"
    " СЕВЕР кухня\n"
    "$нож\n"
    " РАСПОЛОЖЕНИЕ зал\n"
    " ПОДНИМАЕТСЯ\n"
    "#кухня\n"
    " ЮГ зал\n";

// The kitchen's description never closes its second quote: the scenario
// loads, but drawing the kitchen fails after its title.
constexpr std::string_view kBrokenKitchen =
    "#зал\n"
    " СЕВЕР кухня\n"
    "#кухня\n"
    " ИМЯ \"Кухня\"\n"
    " ЮГ зал\n"
    " Описание\n"
    "  \"Тут \" \"не закрыто\n"
    " Конец\n";

// The same with the start location broken.
constexpr std::string_view kBrokenHall =
    "#зал\n"
    " СЕВЕР кухня\n"
    " ИМЯ \"Зал\"\n"
    " Описание\n"
    "  \"Тут \" \"не закрыто\n"
    " Конец\n"
    "#кухня\n";

constexpr std::string_view kCellar =
    "#погреб\n"
    " Описание\n"
    "  \"Сыро.\"\n"
    " Конец\n";

const Lines kHallMain = {"БОЛЬШОЙ ЗАЛ", "Здесь темно."};
const Lines kHallSight = {"ЧТО МЫ ВИДИМ", "нож"};
const Lines kNothingCarried = {"ИНВЕНТАРЬ", "У вас ничего нет."};
const Lines kHallExits = {"ВЫХОДЫ", "Север"};

class ControllerTest : public EngineTest {
protected:
    GameController game{out};

    bool Command(std::string_view utf8) { return game.RunGame(WinFromUtf8(utf8)); }

    void ExpectHallView() {
        EXPECT_EQ(Main(), kHallMain);
        EXPECT_EQ(Sight(), kHallSight);
        EXPECT_EQ(Inventory(), kNothingCarried);
        EXPECT_EQ(Exits(), kHallExits);
    }
};

TEST_F(ControllerTest, RunFromEditorShowsTheStartLocation) {
    WriteScenario("hall.scn", kHall);
    EXPECT_TRUE(game.RunFromEditor("hall.scn"));
    EXPECT_TRUE(out.windowShown);
    EXPECT_TRUE(game.HasScenario());
    EXPECT_TRUE(out.boxes.empty());
    ExpectHallView();
}

// Every failure of a start from the editor: the message of whoever failed,
// never the second box.  A script error closes the game window (or leaves it
// hidden); a start that is merely refused leaves the window as it was.
TEST_F(ControllerTest, RunFromEditorFailures) {
    struct Case {
        const char* id;
        std::string_view scenario;  // empty: no file at all
        Lines boxes;
        bool closes;                // the window is closed
        bool heldAfter;             // whether a scenario text stays held
    };
    const Case cases[] = {
        {"missing file", {}, {"Error: Не открыть файл"}, false, false},
        {"no location", "$нож\n РАСПОЛОЖЕНИЕ зал\n", {"Error: Нет локаций"}, false, false},
        {"repeated label", "#зал\n#зал\n", {"ERROR: Дублирование меток"}, true, false},
        {"quote broken at load", "#зал\n \"не закрыто\n", {"ERROR: Непарные кавычки"}, true,
         false},
        {"start location broken", kBrokenHall, {"ERROR: Непарные кавычки"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (bool shownBefore : {false, true}) {
            SCOPED_TRACE(shownBefore ? "window open before" : "window hidden before");
            out.windowShown = shownBefore;
            out.boxes.clear();
            std::filesystem::remove("game.scn");
            if (!c.scenario.empty()) WriteScenario("game.scn", c.scenario);
            EXPECT_FALSE(game.RunFromEditor("game.scn"));
            EXPECT_EQ(Boxes(), c.boxes);
            EXPECT_EQ(out.windowShown, shownBefore && !c.closes);
            EXPECT_EQ(game.HasScenario(), c.heldAfter);
        }
    }
}

TEST_F(ControllerTest, RunScenarioStartsAndShowsTheWindowWithoutDrawing) {
    WriteScenario("hall.scn", kHall);
    EXPECT_TRUE(game.RunScenario("hall.scn"));
    EXPECT_TRUE(out.windowShown);
    EXPECT_TRUE(Main().empty());  // the caller draws the start location
}

TEST_F(ControllerTest, RunScenarioFailureLeavesTheWindowAlone) {
    WriteScenario("empty.scn", "");
    EXPECT_FALSE(game.RunScenario("empty.scn"));
    EXPECT_FALSE(out.windowShown);
    EXPECT_FALSE(game.HasScenario());
    EXPECT_EQ(Boxes(), Lines{"Error: Нет локаций"});
}

TEST_F(ControllerTest, CommandRunsToItsEnd) {
    WriteScenario("hall.scn", kHall);
    ASSERT_TRUE(game.RunFromEditor("hall.scn"));
    EXPECT_TRUE(Command("взять нож"));
    EXPECT_EQ(Main(), (Lines{"БОЛЬШОЙ ЗАЛ", "Здесь темно.", "Сделано."}));
    EXPECT_EQ(Inventory(), (Lines{"ИНВЕНТАРЬ", "У вас ничего нет.", "ИНВЕНТАРЬ", "нож"}));
    EXPECT_TRUE(out.windowShown);
}

TEST_F(ControllerTest, ErrorDuringPlayShowsTheSecondBoxAndTheGameGoesOn) {
    WriteScenario("broken.scn", kBrokenKitchen);
    ASSERT_TRUE(game.RunFromEditor("broken.scn"));
    EXPECT_FALSE(Command("север"));
    EXPECT_EQ(Boxes(), (Lines{"ERROR: Непарные кавычки", "Мирвол: Ошибка в программе."}));
    EXPECT_TRUE(out.windowShown);
    EXPECT_EQ(Main(), Lines{"КУХНЯ"});  // what was printed before the error stays

    out.boxes.clear();
    EXPECT_TRUE(Command("юг"));
    EXPECT_TRUE(out.boxes.empty());
    EXPECT_EQ(Main(), Lines{"ЗАЛ"});
}

TEST_F(ControllerTest, GameOverHidesTheWindowOnTheNextCommand) {
    WriteScenario("hall.scn", kHall);
    ASSERT_TRUE(game.RunFromEditor("hall.scn"));
    EXPECT_TRUE(Command("выход"));
    EXPECT_EQ(g.GameOver, 1);
    EXPECT_TRUE(out.windowShown);
    EXPECT_EQ(Main(), kHallMain);  // no reply

    EXPECT_TRUE(Command("смотреть"));  // hidden first, then still carried out
    EXPECT_FALSE(out.windowShown);
    ExpectHallView();

    // A new start plays normally.
    ASSERT_TRUE(game.RunFromEditor("hall.scn"));
    EXPECT_EQ(g.GameOver, 0);
    EXPECT_TRUE(out.windowShown);
    EXPECT_TRUE(Command("смотреть"));
    EXPECT_TRUE(out.windowShown);
}

TEST_F(ControllerTest, CloseReleasesTheGameAndIgnoresCommands) {
    WriteScenario("hall.scn", kHall);
    ASSERT_TRUE(game.RunFromEditor("hall.scn"));
    game.Close();
    EXPECT_FALSE(game.HasScenario());
    EXPECT_FALSE(out.windowShown);
    EXPECT_TRUE(Main().empty());
    EXPECT_TRUE(Exits().empty());

    EXPECT_FALSE(Command("север"));
    EXPECT_FALSE(Command(""));
    EXPECT_TRUE(Main().empty());
    EXPECT_TRUE(out.boxes.empty());

    game.Close();  // nothing held: nothing to release twice
    ASSERT_TRUE(game.RunFromEditor("hall.scn"));
    ExpectHallView();  // the new game starts in empty panes
}

TEST_F(ControllerTest, ExitOnlyHidesAndTheNextRunAppendsItsView) {
    WriteScenario("hall.scn", kHall);
    ASSERT_TRUE(game.RunFromEditor("hall.scn"));
    game.Exit();
    EXPECT_FALSE(out.windowShown);
    EXPECT_TRUE(game.HasScenario());
    ExpectHallView();

    ASSERT_TRUE(game.RunFromEditor("hall.scn"));
    EXPECT_TRUE(out.windowShown);
    EXPECT_EQ(Main(), (Lines{"БОЛЬШОЙ ЗАЛ", "Здесь темно.", "БОЛЬШОЙ ЗАЛ", "Здесь темно."}));
}

TEST_F(ControllerTest, NewGameStartsInClearedPanes) {
    WriteScenario("hall.scn", kHall);
    WriteScenario("cellar.scn", kCellar);
    ASSERT_TRUE(game.RunFromEditor("hall.scn"));
    ASSERT_TRUE(Command("выход"));
    game.NewGame("cellar.scn");
    EXPECT_TRUE(out.boxes.empty());
    EXPECT_EQ(g.GameOver, 0);
    EXPECT_EQ(Main(), (Lines{"ПОГРЕБ", "Сыро."}));
    EXPECT_EQ(Sight(), (Lines{"ЧТО МЫ ВИДИМ", "ничего"}));
    EXPECT_EQ(Exits(), Lines{"ВЫХОДЫ"});
    EXPECT_TRUE(Command("смотреть"));
    EXPECT_TRUE(out.windowShown);
}

// "Новая" failures: the message, and what is left of the game.
TEST_F(ControllerTest, NewGameFailures) {
    struct Case {
        const char* id;
        std::string_view scenario;  // empty: no file at all
        Lines boxes;
        bool gameGoesOn;            // the old game still plays
    };
    const Case cases[] = {
        {"missing file", {}, {"Error: Не открыть файл"}, true},
        {"no location", "$нож\n РАСПОЛОЖЕНИЕ зал\n", {"Error: Нет локаций"}, false},
        {"repeated label", "#зал\n#зал\n",
         {"ERROR: Дублирование меток", "Мирвол: Ошибка в программе."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WriteScenario("hall.scn", kHall);
        ASSERT_TRUE(game.RunFromEditor("hall.scn"));
        out.boxes.clear();
        std::filesystem::remove("other.scn");
        if (!c.scenario.empty()) WriteScenario("other.scn", c.scenario);

        game.NewGame("other.scn");
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(game.HasScenario(), c.gameGoesOn);
        EXPECT_TRUE(out.windowShown);
        ExpectHallView();  // nothing drawn, nothing cleared

        out.ClearPanes();
        EXPECT_EQ(Command("смотреть"), c.gameGoesOn);
        EXPECT_EQ(Main(), c.gameGoesOn ? kHallMain : Lines{});
        game.Close();
    }
}

TEST_F(ControllerTest, NewGameWithABrokenStartLocationKeepsPlaying) {
    WriteScenario("broken.scn", kBrokenHall);
    WriteScenario("hall.scn", kHall);
    ASSERT_TRUE(game.RunFromEditor("hall.scn"));
    out.boxes.clear();
    game.NewGame("broken.scn");
    EXPECT_EQ(Boxes(), (Lines{"ERROR: Непарные кавычки", "Мирвол: Ошибка в программе."}));
    EXPECT_EQ(Main(), Lines{"ЗАЛ"});
    ASSERT_TRUE(game.HasScenario());
    EXPECT_TRUE(Command("север"));  // from the start location, as if drawn
    EXPECT_EQ(Main(), Lines{"КУХНЯ"});
}

// A display that notes, at each hide, whether the controller calls it the
// end of the game.
struct EndingDisplay : RecordingDisplay {
    const GameController* game = nullptr;
    std::vector<GameEnd> hides;
    void CloseGameWindow() override {
        RecordingDisplay::CloseGameWindow();
        hides.push_back(game->HidingFor());
    }
};

// The two ways a game ends hide the window as an ending; the player's own
// ways of leaving do not.  Commands after a hide see no ending either.
TEST_F(ControllerTest, HidingTellsWhetherTheGameEnded) {
    constexpr std::string_view kTower =
        "#зал\n"
        " СЕВЕР башня\n"
        "$зеркало\n"
        " РАСПОЛОЖЕНИЕ зал\n"
        " ДЕЙСТВИЕ войти\n"
        " ПЕРЕХОД башня\n"
        "#башня\n"
        " ИМЯ \"Башня\"\n"
        " ВЫХОД\n";
    struct Case {
        const char* id;
        std::vector<std::string> commands;  // "" for "Выход", "*" for "Close"
        std::vector<GameEnd> hides;
    };
    const Case cases[] = {
        {"the command after \"выход\"", {"выход", "смотреть", "смотреть"}, {GameEnd::kAfterEnd, GameEnd::kAfterEnd}},
        {"the command after a move into a final location", {"север", "юг"}, {GameEnd::kAfterEnd}},
        {"a rule's passage into a final location", {"войти зеркало"}, {GameEnd::kFinalPassage}},
        {"\"Выход\"", {""}, {GameEnd::kNone}},
        {"\"Close\"", {"*"}, {GameEnd::kNone}},
        {"play goes on", {"смотреть", "север"}, {}},
    };
    WriteScenario("tower.scn", kTower);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EndingDisplay display;
        GameController ending(display);
        display.game = &ending;
        ASSERT_TRUE(ending.RunFromEditor("tower.scn"));
        for (const std::string& command : c.commands) {
            if (command.empty())
                ending.Exit();
            else if (command == "*")
                ending.Close();
            else
                ending.RunGame(WinFromUtf8(command));
            EXPECT_EQ(ending.HidingFor(), GameEnd::kNone);
        }
        EXPECT_EQ(display.hides, c.hides);
        EXPECT_TRUE(display.boxes.empty());
    }
}

// "Сыграть ещё раз" starts the last scenario started, from the editor or
// with "Новая", in empty panes, from whatever folder is current.
TEST_F(ControllerTest, PlayAgainStartsTheLastScenarioAfresh) {
    EXPECT_TRUE(game.ScenarioFile().empty());
    EXPECT_FALSE(game.PlayAgain());
    EXPECT_FALSE(out.windowShown);

    WriteScenario("hall.scn", kHall);
    WriteScenario("cellar.scn", kCellar);
    ASSERT_TRUE(game.RunFromEditor("hall.scn"));
    EXPECT_EQ(game.ScenarioFile(), (dir / "hall.scn").string());
    EXPECT_TRUE(Command("взять нож"));
    EXPECT_TRUE(Command("выход"));
    EXPECT_TRUE(Command("север"));
    EXPECT_FALSE(out.windowShown);

    std::filesystem::create_directories("elsewhere");
    std::filesystem::current_path("elsewhere");
    EXPECT_TRUE(game.PlayAgain());
    EXPECT_TRUE(out.windowShown);
    EXPECT_EQ(g.GameOver, 0);
    ExpectHallView();

    std::filesystem::current_path(dir);
    EXPECT_TRUE(game.NewGame("cellar.scn"));
    EXPECT_EQ(game.ScenarioFile(), (dir / "cellar.scn").string());
    EXPECT_FALSE(game.NewGame("missing.scn"));  // a failed "Новая" keeps the last one
    EXPECT_EQ(game.ScenarioFile(), (dir / "cellar.scn").string());
    EXPECT_TRUE(game.PlayAgain());
    EXPECT_EQ(Main(), (Lines{"ПОГРЕБ", "Сыро."}));
    EXPECT_EQ(Boxes(), Lines{"Error: Не открыть файл"});
}

TEST_F(ControllerTest, AboutBox) {
    game.About();
    EXPECT_EQ(Boxes(), Lines{"About: Интерпретатор текстовых игр"});
}

TEST_F(ControllerTest, RunGuardedShowsWhatEscapes) {
    struct Case {
        const char* id;
        std::function<void()> handler;
        Lines boxes;
    };
    const Case cases[] = {
        {"nothing escapes", [] {}, {}},
        {"script failure", [] { throw ScriptFailure(err::UndefinedLabel); },
         {"Мирвол: Ошибка в программе."}},
        // A library's text never reaches the player.
        {"other failure", [] { throw std::runtime_error("basic_filebuf::underflow"); },
         {"Мирвол: Ошибка в программе."}},
        {"not an exception class", [] { throw 42; }, {"Мирвол: Ошибка в программе."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        out.boxes.clear();
        EXPECT_EQ(RunGuarded(c.handler), c.boxes.empty());
        EXPECT_EQ(Boxes(), c.boxes);
    }
    EXPECT_EQ(Utf8FromWin(AppTitle()), AppTitleUtf8());
}

}  // namespace
}  // namespace mirvol::testing
