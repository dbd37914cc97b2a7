/*
 * Checks the output layer through the panes and boxes the fixture captures in out. Nothing shows
 * before StartPanes sets the pane ids, and ids outside one to four are dropped. Each stock reply
 * is one main-pane line, and saving and restoring touch only the main pane. A script error shows
 * its box before throwing ScriptFailure.
 */
#include <gtest/gtest.h>

#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/output.h"
#include "tests/support/support.h"

using namespace mirvol;
using mirvol::testing::EngineTest;

namespace {

using OutputTest = EngineTest;

// Sets the four pane ids a started game uses; until they are set, printing shows nothing, as the
// first test checks.
void StartPanes() {
    g.MainPane = kMainPaneId;
    g.SightPane = kSightPaneId;
    g.InventoryPane = kInventoryPaneId;
    g.ExitsPane = kExitsPaneId;
}

TEST_F(OutputTest, NothingIsShownBeforeAGameStarts) {
    Print(g.MainPane, "x");
    SayDone();
    for (const auto& pane : out.panes) EXPECT_TRUE(pane.empty());
}

TEST_F(OutputTest, PaneIdsOutsideOneToFourAreIgnored) {
    StartPanes();
    for (int id : {-1, 0, 5, 255}) Print(id, "x");
    for (const auto& pane : out.panes) EXPECT_TRUE(pane.empty());
    Print(g.ExitsPane, "exits");
    EXPECT_EQ(out.Exits(), std::vector<std::string>{"exits"});
}

TEST_F(OutputTest, RepliesAreSingleLinesInMainPane) {
    StartPanes();
    SayDone();
    SayCannot();
    SayNotUnderstood();
    SayMissing();
    Say("свой текст"_cp);
    EXPECT_EQ(Main(), (std::vector<std::string>{"Сделано.", "НЕ МОГУ.", "Я вас не понял.",
                                               "Чего-то не хватает.", "свой текст"}));
}

TEST_F(OutputTest, SnapshotRestoresMainPaneOnly) {
    StartPanes();
    Print(g.MainPane, "one");
    Print(g.MainPane, "two");
    SaveMainPane();
    // The clear comes after the snapshot, so only what is printed afterwards is lost on restore,
    // while the sight pane keeps "seen".
    ClearPanes();
    Print(g.MainPane, "three");
    Print(g.SightPane, "seen");
    RestoreMainPane();
    EXPECT_EQ(out.Main(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(out.Sight(), std::vector<std::string>{"seen"});
}

TEST_F(OutputTest, ScriptErrorShowsItsBoxThenThrows) {
    struct Case { int code; const char* text; };
    const Case cases[] = {
        {0, "Синтаксическая ошибка"},
        {2, "Это не выражениеt"},
        {13, "Файл не найден"},
        {18, "Неизвестный предмет"},
    };
    for (const Case& c : cases) {
        // Boxes are cleared for each case, so each code must show exactly one box.
        out.boxes.clear();
        try {
            ScriptError(c.code);
            FAIL() << "no exception for " << c.code;
        } catch (const ScriptFailure& e) {
            EXPECT_EQ(e.code(), c.code);
            // The exception text is the same for every code; the specific text appears only in the
            // box.
            EXPECT_EQ(Utf8FromWin(e.what()), "Ошибка в программе");
        }
        EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("ERROR: ") + c.text});
    }
    // The code one past the last has no text.
    EXPECT_TRUE(ScriptErrorText(kScriptErrorCount).empty());
}

}  // namespace
