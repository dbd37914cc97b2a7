// An item's own verbs, reached through typed commands.
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/labels.h"
#include "tests/support/play_support.h"

namespace mirvol::testing {
namespace {

// The player starts in "зал" with "книга", "кольцо" and "жезл".
constexpr std::string_view kWorld = R"(
#зал
 СЕВЕР кухня
#кухня
 ЮГ зал
#башня
 ВЫХОД
$свеча
 ИМЕТЬ
 РАСПОЛОЖЕНИЕ зал
 ПОДНИМАЕТСЯ
 ДЕЙСТВИЕ зажечь
 Комментарий
  "Свеча горит."
 Конец
$книга
 ИСПОЛЬЗОВАТЬ зал
 ИСПОЛЬЗОВАТЬ кухня
 ДЕЙСТВИЕ читать
 Комментарий
  "Буквы пляшут."
 Конец
 РАСПОЛОЖЕНИЕ "#inve"
$сундук
 РАСПОЛОЖЕНИЕ зал
 ДЕЙСТВИЕ открыть
 ДЕЙСТВИЕ отпереть
 ПОЯВЛЯЕТСЯ "монета"
 ПОЯВЛЯЕТСЯ "камень" кухня
 ПОЯВЛЯЕТСЯ "Призрак"
 Комментарий
  "Крышка поднята."
 Конец
$дверь
 РАСПОЛОЖЕНИЕ зал
 ДЕЙСТВИЕ толкнуть НУЖНО "ключ"
 Комментарий
  "Дверь открыта."
 Конец
$кольцо
 ДЕЙСТВИЕ потереть
 ПРЕВРАЩАЕТСЯ "джинн"
 ИСЧЕЗАЕТ
 Комментарий
  "Кольцо тает."
 Конец
 РАСПОЛОЖЕНИЕ "#inve"
$жезл
 ДЕЙСТВИЕ взмахнуть
 ПРЕВРАЩАЕТСЯ "змея"
 РАСПОЛОЖЕНИЕ "#inve"
$пыль
 РАСПОЛОЖЕНИЕ зал
 ДЕЙСТВИЕ сдуть
 ИСЧЕЗАЕТ
 Комментарий
  "Пыль летит."
 Конец
$зеркало
 РАСПОЛОЖЕНИЕ кухня
 ДЕЙСТВИЕ войти
 ПЕРЕХОД башня
 Комментарий
  "Вы шагнули в зеркало."
 Конец
$монета
 РАСПОЛОЖЕНИЕ "#уничтожена"
$камень
$ключ
$джинн
$змея
)";

// One scripted play of the test world. Every command except the last is typed to set the scene,
// then the panes are cleared, so `main` holds only what the last command printed. `places` lists
// only the items whose place is checked afterwards.
struct RuleCase {
    const char* id;
    std::vector<std::string> commands;
    std::string location;  // where the player is afterwards
    Lines main;            // MainPane after the last command (cleared before it)
    Places places;         // item -> place afterwards
};

// Runs each RuleCase as a fresh game started from kWorld.
class RuleTest : public PlayTest, public ::testing::WithParamInterface<RuleCase> {};

// The checks go beyond the output text: the player's location, the resting state, the window still
// shown and no message box. A rule that moved the player, closed the window or raised a box would
// fail the case even if its text matched.
TEST_P(RuleTest, Applies) {
    const RuleCase& c = GetParam();
    Start(kWorld);
    // The `i + 1 < size` bound stops one short of the last command, so a one-command case types
    // nothing here. Every case needs at least one command, since `back()` is read below.
    for (std::size_t i = 0; i + 1 < c.commands.size(); ++i) Type(c.commands[i]);
    // Clearing here keeps the output of setup commands such as "взять свеча" out of the
    // comparison.
    out.ClearPanes();
    Type(c.commands.back());
    EXPECT_EQ(Main(), c.main);
    ExpectPlaces(c.places);
    EXPECT_EQ(Location(), c.location);
    EXPECT_TRUE(Resting());
    EXPECT_TRUE(out.windowShown);
    EXPECT_TRUE(out.boxes.empty());
}

// Read against kWorld, the cases show several rules. свеча has ИМЕТЬ, so "зажечь" is refused while
// it lies in зал and works once taken. книга lists зал then кухня under ИСПОЛЬЗОВАТЬ, and only
// кухня lets it be read. "Призрак" names no item and is skipped while монета and камень appear. A
// НУЖНО whose item is absent refuses the verb. ПРЕВРАЩАЕТСЯ adds "Сделано." after any comment.
// ИСЧЕЗАЕТ destroys кольцо but leaves пыль, which has no ПРЕВРАЩАЕТСЯ. A 70-character verb is not
// understood and leaves монета destroyed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleTest,
    ::testing::Values(
        RuleCase{"HaveNotCarried", {"зажечь свеча"}, "зал", {"Я вас не понял."}, {}},
        RuleCase{"HaveCarried", {"взять свеча", "зажечь свеча"}, "зал", {"Свеча горит."}, {}},
        RuleCase{"EarlierUseLocation", {"читать книга"}, "зал", {"Я вас не понял."}, {}},
        RuleCase{"LastUseLocation", {"север", "читать книга"}, "кухня", {"Буквы пляшут."}, {}},
        // Either verb brings the items into play; a label that names no item
        // is passed over.
        RuleCase{"FirstVerb",
                 {"открыть сундук"},
                 "зал",
                 {"Крышка поднята."},
                 {{"монета", "#inve"}, {"камень", "кухня"}}},
        RuleCase{"SecondVerb",
                 {"отпереть сундук"},
                 "зал",
                 {"Крышка поднята."},
                 {{"монета", "#inve"}, {"камень", "кухня"}}},
        RuleCase{"NeedMissing", {"толкнуть дверь"}, "зал", {"Я вас не понял."}, {}},
        RuleCase{"TransformAndVanish",
                 {"потереть кольцо"},
                 "зал",
                 {"Кольцо тает.", "Сделано."},
                 {{"джинн", "#inve"}, {"кольцо", kDestroyed}}},
        RuleCase{"TransformOnly",
                 {"взмахнуть жезл"},
                 "зал",
                 {"Сделано."},
                 {{"змея", "#inve"}, {"жезл", "#inve"}}},
        RuleCase{
            "VanishWithoutTransform", {"сдуть пыль"}, "зал", {"Пыль летит."}, {{"пыль", "зал"}}},
        RuleCase{"VerbLongerThanHolder",
                 {std::string(70, 'v') + " сундук"},
                 "зал",
                 {"Я вас не понял."},
                 {{"монета", kDestroyed}}}),
    CaseId());

// A passage into a final location: the location is added to the panes as
// they stand and the window closes in the same command.
TEST_F(PlayTest, PassageToFinalLocationClosesTheWindow) {
    // "север" first brings the player to кухня, where зеркало lies. The panes are not cleared, so
    // КУХНЯ from that move stays ahead of the comment and the БАШНЯ title. башня has ВЫХОД, and
    // windowShown turns false.
    Start(kWorld);
    Type("север");
    Type("войти зеркало");
    EXPECT_EQ(Main(), (Lines{"КУХНЯ", "Вы шагнули в зеркало.", "БАШНЯ"}));
    EXPECT_EQ(Location(), "башня");
    EXPECT_TRUE(Resting());
    EXPECT_FALSE(out.windowShown);
}

TEST_F(PlayTest, NeedFoundOnceTheItemIsHere) {
    Start(kWorld);
    // The index is taken as counting from 1, hence the subtraction before SetPlace. The name is
    // given in cp1251, as the item table holds it. Placing ключ in the inventory this way fulfils
    // дверь's НУЖНО without typing a command.
    SetPlace(FindItemIndex(WinFromUtf8("ключ").c_str()) - 1, kCarriedPlace);
    // Clears whatever the start printed, so only the verb's comment is compared.
    out.ClearPanes();
    Type("толкнуть дверь");
    EXPECT_EQ(Main(), (Lines{"Дверь открыта."}));
}

// An item entry whose single action names something never defined. `code` is the ScriptFailure
// code expected, and `box` the one message-box text expected.
struct BrokenRule {
    const char* id;
    std::string_view item;  // an item entry lying in "зал"
    int code;
    const char* box;
};

class BrokenRuleTest : public PlayTest, public ::testing::WithParamInterface<BrokenRule> {};

TEST_P(BrokenRuleTest, RaisesScriptError) {
    const BrokenRule& c = GetParam();
    // The whole scenario is "#зал" plus this entry, so "Ключ", "нечто" and "нигде" name nothing.
    Start(std::string("#зал\n") + std::string(c.item));
    try {
        // The verb must throw. If it returns normally, ADD_FAILURE records that, and the box and
        // resting checks below still run.
        Type("трогать штука");
        ADD_FAILURE() << "no script error";
    } catch (const ScriptFailure& e) {
        EXPECT_EQ(e.code(), c.code);
    }
    // The box is expected exactly once, and the game must be resting again after the throw.
    EXPECT_EQ(Boxes(), (Lines{c.box}));
    EXPECT_TRUE(Resting());
}

// A quoted name after НУЖНО or ПРЕВРАЩАЕТСЯ that names no item fails as a syntax error. An unknown
// location after ПЕРЕХОД fails as an undefined label.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenRuleTest,
    ::testing::Values(
        BrokenRule{"NeedNoItem", "$штука\n РАСПОЛОЖЕНИЕ зал\n ДЕЙСТВИЕ трогать\n НУЖНО \"Ключ\"\n",
                   err::Syntax, "ERROR: Синтаксическая ошибка"},
        BrokenRule{"TransformNoItem",
                   "$штука\n РАСПОЛОЖЕНИЕ зал\n ДЕЙСТВИЕ трогать\n ПРЕВРАЩАЕТСЯ \"нечто\"\n",
                   err::Syntax, "ERROR: Синтаксическая ошибка"},
        BrokenRule{"PassageNoLocation",
                   "$штука\n РАСПОЛОЖЕНИЕ зал\n ДЕЙСТВИЕ трогать\n ПЕРЕХОД нигде\n",
                   err::UndefinedLabel, "ERROR: Неопределенная метка"}),
    CaseId());

}  // namespace
}  // namespace mirvol::testing
