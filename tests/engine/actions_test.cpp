// The action interpreter: requirements, prohibitions, alternatives, effects
// and nested runs, typed by the player or run quietly.
#include "engine/actions.h"

#include <string>
#include <vector>

#include "engine/errors.h"
#include "tests/support/play_support.h"

namespace mirvol::testing {
namespace {

// At the start the player is in "зал"; "ключ" (also "ключик") and "ваза"
// lie there, "монета" lies in "сад", "фонарь" is carried.
constexpr std::string_view kWorld = R"(
#зал
 СЕВЕР сад
#сад
$ключ
 ИМЯ "ключик"
 РАСПОЛОЖЕНИЕ зал
 ПОДНИМАЕТСЯ
$ваза
 СВОЙСТВО хрупкая осколки
 РАСПОЛОЖЕНИЕ зал
$осколки
$монета
 РАСПОЛОЖЕНИЕ сад
$лампа
$фонарь
 СВОЙСТВО светит
 РАСПОЛОЖЕНИЕ "#inve"
@гром
 Описание
  "Гремит."
 Конец
 СОБЫТИЕ
@открыть
 Описание
  "Вы пробуете открыть " предмет "."
 Конец
 НУЖНО сад
 НУЖНО монета сумка
 НУЖНО монета локация
 НУЖНО ваза свойство прочная
 НУЖНО монета зал
 НУЖНО монета
 неНУЖНО зал
 неНУЖНО фонарь инвентарь
 неНУЖНО ваза свойство хрупкая
 неНУЖНО ваза зал
 неНУЖНО ключик локация
 Комментарий
  "Открыто."
 Конец
 ДЕЙСТВИЕ ключ сумка
@проверить
 НУЖНО зал
 НУЖНО фонарь сумка
 НУЖНО ключик локация
 НУЖНО фонарь свойство светит
 НУЖНО монета сад
 НУЖНО ключ
 неНУЖНО сад
 неНУЖНО ключ сумка
 неНУЖНО фонарь свойство хрупкая
 неНУЖНО монета зал
 неНУЖНО монета
 Комментарий
  "Порядок."
 Конец
@войти
 НУЖНО монета сумка иначе отказ предмет
 Комментарий
  "Вошли."
 Конец
 ДЕЙСТВИЕ ключ сумка
@отказ
 Описание
  "Нельзя: " предмет "."
 Конец
 НУЖНО лампа сумка
@постучать
 НУЖНО монета иначе отказ
@разбить
 НУЖНО ваза свойство прочная
 НУЖНО фонарь сумка иначе отказ
 НУЖНО монета сумка
@ждать
 НУЖНО монета
 НУЖНО фонарь сумка иначе отказ
@съесть
 НУЖНО предмет
 Комментарий
  "Съели " предмет "."
 Конец
@колдовать
 ДЕЙСТВИЕ монета сумка
 ДЕЙСТВИЕ ключик исчезает
 ДЕЙСТВИЕ фонарь сад
 ДЕЙСТВИЕ осколки локация
 ДЕЙСТВИЕ монета превращается лампа
 ДЕЙСТВИЕ ваза лопнуть
 ДЕЙСТВИЕ ключ сумка
@сломать
 ДЕЙСТВИЕ ключ сумка
 ДЕЙСТВИЕ призрак исчезает
 ДЕЙСТВИЕ монета сумка
@расколоть
 НУЖНО предмет свойство хрупкая
 ДЕЙСТВИЕ предмет превращается обломки
@превратить
 ДЕЙСТВИЕ ваза превращается обломки
@позвать
 ДЕЙСТВИЕ эхо предмет
 ДЕЙСТВИЕ ключ сумка
@эхо
 Описание
  "Эхо: " предмет
 Конец
 НУЖНО монета сумка
 Комментарий
  "Не должно быть."
 Конец
@уйти
 ДЕЙСТВИЕ ключ сумка
 ДЕЙСТВИЕ сад
 ДЕЙСТВИЕ монета сумка
@уйтиглубже
 ДЕЙСТВИЕ уйти
 ДЕЙСТВИЕ фонарь сад
@показать
 Описание
  "[" предмет "]"
 Конец
@эхоэхо
 ДЕЙСТВИЕ эхоэхо
@круг
 НУЖНО монета сумка иначе круг
@никуда
 НУЖНО монета сумка иначе никто
@веер
 ДЕЙСТВИЕ веер
 ДЕЙСТВИЕ веер
)";

// One ActionTest case: the command to run, how it is run, the lines expected in the main pane and
// where the named items must be afterwards.
struct ActionCase {
    const char* id;
    std::string command;  // the action's label first
    bool typed;           // false: run quietly, as an event would be
    Lines main;
    Places places;  // item -> place afterwards
};

// Runs each ActionCase against kWorld through the PlayTest helpers, either typed or through
// RunQuietly.
class ActionTest : public PlayTest, public ::testing::WithParamInterface<ActionCase> {
protected:
    // Runs the action named by the first word with the rest as its command
    // text, untyped.
    void RunQuietly(const std::string& utf8) {
        // Converts the UTF-8 text with WinFromUtf8 and splits it at the first space. "открыть
        // дверь" gives label "открыть" and rest " дверь", keeping the leading space; "гром" gives
        // rest "" because find returns npos.
        const std::string command = WinFromUtf8(utf8);
        const auto blank = command.find(' ');
        const std::string label = command.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : command.substr(blank);
        // Stores the number FindAction returns for the label as the current token code, narrowed
        // to one byte. Zero means no such action, and ASSERT_NE then returns from this helper
        // before anything runs.
        g.CurrentToken.Code = static_cast<std::uint8_t>(FindAction(label.c_str()));
        ASSERT_NE(g.CurrentToken.Code, 0);
        // The false argument marks the run as untyped, the way an event runs.
        RunAction(rest.c_str(), false);
    }
};

// Starts kWorld and clears the panes so only this command's output is compared. Every case must
// then leave the player in "зал", resting, at run depth 0 and with no boxes, whatever the action
// did.
TEST_P(ActionTest, Runs) {
    const ActionCase& c = GetParam();
    Start(kWorld);
    out.ClearPanes();
    if (c.typed)
        Type(c.command);
    else
        RunQuietly(c.command);
    EXPECT_EQ(Main(), c.main);
    ExpectPlaces(c.places);
    EXPECT_EQ(Location(), "зал");
    EXPECT_TRUE(Resting());
    EXPECT_EQ(g.RunDepth, 0);
    EXPECT_TRUE(out.boxes.empty());
}

// The cases expect an event to be refused when typed but to run quietly. Typed, every failing
// requirement of "открыть" prints its own message in order and its effect is skipped; quietly,
// only the description appears. A bad effect word in "колдовать" prints an error, yet lines before
// and after it still take effect. An unknown item stops the rest of its run, and a 40-letter
// object word comes out cut to 31.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionTest,
    ::testing::Values(
        ActionCase{"EventTyped", "гром", true, {"Я вас не понял."}, {}},
        ActionCase{"EventQuiet", "гром", false, {"Гремит."}, {}},
        ActionCase{"EveryFormFails",
                   "открыть дверь",
                   true,
                   {"Вы пробуете открыть дверь.", "Вы находитесь не там где надо.",
                    "У вас чего-то не хватает", "Здесь чего-то не хватает", "Что-то не получается",
                    "Где-то чего-то не хватает", "Чего-то не хватает.", "Здесь нельзя это сделать",
                    "Что-то мешает", "Что-то не получается", "Где-то что-то не так",
                    "Что-то не получается"},
                   {{"ключ", "зал"}}},
        ActionCase{"FailsQuietly",
                   "открыть дверь",
                   false,
                   {"Вы пробуете открыть дверь."},
                   {{"ключ", "зал"}}},
        ActionCase{"EveryFormPasses", "проверить", true, {"Порядок."}, {}},
        // The alternative runs instead of the message and the effects; its
        // own failing requirement says nothing.
        ActionCase{"Alternative", "войти дверь", true, {"Нельзя: дверь."}, {{"ключ", "зал"}}},
        ActionCase{"OtherwiseRightAfterItem", "постучать", true, {"Нельзя: ."}, {}},
        // A property line without its own "иначе" takes the next one; the
        // line in between is not evaluated.
        ActionCase{"PropertyTakesLaterAlternative",
                   "разбить",
                   true,
                   {"Нельзя: .", "У вас чего-то не хватает"},
                   {}},
        ActionCase{"ItemLastOnItsLine", "ждать", true, {"Чего-то не хватает."}, {}},
        ActionCase{"ObjectWordMissing",
                   "съесть",
                   true,
                   {"Неизвестный предмет или предмет не указан."},
                   {}},
        ActionCase{"ObjectWordMissingQuiet", "съесть", false, {}, {}},
        ActionCase{"ObjectWordByOtherName", "съесть ключик", true, {"Съели ключик."}, {}},
        ActionCase{"Effects",
                   "колдовать",
                   true,
                   {"Ошибка в операторе Действие"},
                   {{"монета", kDestroyed},
                    {"лампа", "#inve"},
                    {"ключ", "#inve"},
                    {"фонарь", "сад"},
                    {"осколки", "зал"}}},
        ActionCase{"BadEffectWordQuiet", "колдовать", false, {"Ошибка в операторе Действие"}, {}},
        ActionCase{"UnknownItemEndsTheRun",
                   "сломать",
                   true,
                   {"Неизвестный предмет или предмет не указан."},
                   {{"ключ", "#inve"}, {"монета", "сад"}}},
        ActionCase{"TransformByProperty",
                   "расколоть ваза",
                   true,
                   {},
                   {{"ваза", kDestroyed}, {"осколки", "зал"}}},
        ActionCase{
            "PropertyMissing", "расколоть ключ", true, {"Что-то не получается"}, {{"ключ", "зал"}}},
        ActionCase{"TransformWithoutPropertyWord",
                   "превратить",
                   true,
                   {"Неизвестный предмет или предмет не указан."},
                   {{"ваза", "зал"}, {"осколки", ""}}},
        ActionCase{"NestedRunFails", "позвать привет", true, {"Эхо: привет"}, {{"ключ", "#inve"}}},
        // A location on an effect line leaves out the rest of that run; the
        // player stays.
        ActionCase{"LocationEffect", "уйти", true, {}, {{"ключ", "#inve"}, {"монета", "сад"}}},
        ActionCase{
            "LocationEffectNested", "уйтиглубже", true, {}, {{"ключ", "#inve"}, {"фонарь", "сад"}}},
        ActionCase{"LongObjectWordCut",
                   "показать " + std::string(40, 'w'),
                   true,
                   {"[" + std::string(31, 'w') + "]"},
                   {}}),
    CaseId());

// One ActionErrorTest case: the typed command, the error code its ScriptFailure must carry and the
// text of the single box expected.
struct FailingCase {
    const char* id;
    const char* command;
    int code;
    const char* box;
};

class ActionErrorTest : public PlayTest, public ::testing::WithParamInterface<FailingCase> {};

// Runs that lead back into themselves end the command with a script error
// (the stack stays whole, and runs that fan out end soon); so does an
// alternative naming no action.
TEST_P(ActionErrorTest, EndsTheCommand) {
    // Type must throw; reaching ADD_FAILURE means the command ended without a script error.
    const FailingCase& c = GetParam();
    Start(kWorld);
    try {
        Type(c.command);
        ADD_FAILURE() << "no script error";
    } catch (const ScriptFailure& e) {
        EXPECT_EQ(e.code(), c.code);
    }
    // Exactly one box is expected, so the error is reported once however deep the run went.
    EXPECT_EQ(Boxes(), (Lines{c.box}));
    // After the failure the run depth is back to 0 and the game rests. Typing "север" then moves
    // the player to "сад", showing that later commands still work.
    EXPECT_EQ(g.RunDepth, 0);
    EXPECT_TRUE(Resting());
    Type("север");
    EXPECT_EQ(Location(), "сад");
}

// эхоэхо calls itself, круг names itself as its own alternative and веер calls itself twice per
// run. никуда names "никто" as its alternative, which kWorld never defines, so it fails with
// UndefinedLabel instead of NestingTooDeep.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionErrorTest,
    ::testing::Values(FailingCase{"SelfCalling", "эхоэхо", err::NestingTooDeep,
                                  "ERROR: Уровень вложенности GOSUB слишком велик"},
                      FailingCase{"SelfAlternative", "круг", err::NestingTooDeep,
                                  "ERROR: Уровень вложенности GOSUB слишком велик"},
                      FailingCase{"FanningOutRuns", "веер", err::NestingTooDeep,
                                  "ERROR: Уровень вложенности GOSUB слишком велик"},
                      FailingCase{"AlternativeNotAnAction", "никуда", err::UndefinedLabel,
                                  "ERROR: Неопределенная метка"}),
    CaseId());

}  // namespace
}  // namespace mirvol::testing
