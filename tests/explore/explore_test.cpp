// Playing every path of small games: what the exploration finds, as the
// checker reports it, and the program with its walkthrough.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "check/explore_report.h"
#include "engine/errors.h"
#include "explore/explorer.h"
#include "tests/check/folder.h"
#include "tests/support/files.h"

namespace mirvol::check {
namespace {

using testing::RunProgram;
using testing::ScenarioBytes;

using ExploreTest = CheckerTest;

// The diagnostics, formatted, without the file names' folders.
std::vector<std::string> Lines(const ExploreResult& r) {
    std::vector<std::string> lines;
    // The diagnostics are reported against the bare path game.scn. Each Diagnostic is taken by
    // value, so cutting its file down to the name leaves r as it was.
    for (Diagnostic d : ExploreDiagnostics(r, "game.scn")) {
        // Keeping only the file name lets the expected strings match whatever directory the
        // fixture wrote game.scn into.
        d.file = std::filesystem::path(d.file).filename().string();
        lines.push_back(FormatDiagnostic(d));
    }
    return lines;
}

// One row of the table that SmallGames and LeavingOutItemsThatChangeNothingFindsTheSame both walk:
// the files to write, the state budget, and what the exploration of game.scn must report.
struct Case {
    const char* id;
    std::map<std::string, std::string> files;  // game.scn and what it continues in
    // Passed on as ExploreOptions::maxStates. The last row sets 2 so that a four-location game
    // runs out of budget.
    long maxStates;
    // Compared with ExploreResult::Complete().
    bool complete;
    // Compared with shortestWin.value_or of an empty list. So "no win found" and "won with no
    // commands" both look like {} here, and AGameWonWhereItStarts tells them apart with has_value.
    std::vector<std::string> shortestWin;      // empty: none found
    // Compared in order, each line exactly as Lines formats it.
    std::vector<std::string> diagnostics;      // notes left out
};

// The largest number of items, the last of which opens the way out: a
// state differs from the start far along its key.
std::string ManyItems() {
    std::string text = "#зал\n СЕВЕР воля НУЖНО ключ\n#воля\n ВЫХОД\n@сломать\n ДЕЙСТВИЕ ключ ИСЧЕЗАЕТ\n";
    // The 127 filler items п0 to п126 carry no properties of their own. They come after the
    // header, so they do not move the warning's line.
    for (int i = 0; i < 127; ++i) text += "$п" + std::to_string(i) + "\n";
    // ключ, the 128th and last item, is the only one in this text marked ПОДНИМАЕТСЯ.
    return text + "$ключ\n РАСПОЛОЖЕНИЕ зал\n ПОДНИМАЕТСЯ\n";
}

// For each row, SmallGames writes the files, explores game.scn, then checks completeness, the
// shortest win and the diagnostics other than notes.
const Case kCases[] = {
    {"winnable",
     {{"game.scn",
       "#зал\n"
       " СЕВЕР сад\n"
       "#сад\n"
       " ЮГ зал\n"
       " ВОСТОК воля НУЖНО ключ\n"
       "#воля\n"
       " ВЫХОД\n"
       "$ключ\n"
       " РАСПОЛОЖЕНИЕ зал\n"
       " ПОДНИМАЕТСЯ\n"}},
     1000, true, {"взять ключ", "север", "восток"}, {}},
    {"unwinnable: the way out needs an item that is nowhere",
     {{"game.scn",
       "#зал\n"
       " СЕВЕР воля НУЖНО ключ\n"
       "#воля\n"
       " ВЫХОД\n"
       "$ключ\n"}},
     1000, true, {},
     {"game.scn:1:1: ошибка: игру нельзя выиграть: ни при каком порядке команд игрок не попадает "
      "в локацию с «выход» (команду «бросить» пробуют только с --drop)"}},
    {"a transform makes it unwinnable",
     {{"game.scn",
       "#зал\n"
       " СЕВЕР воля НУЖНО ключ\n"
       "#воля\n"
       " ВЫХОД\n"
       "$ключ\n"
       " РАСПОЛОЖЕНИЕ зал\n"
       " ПОДНИМАЕТСЯ\n"
       " ДЕЙСТВИЕ сломать\n"
       " ПРЕВРАЩАЕТСЯ обломки\n"
       " ИСЧЕЗАЕТ\n"
       "$обломки\n"
       " ПОДНИМАЕТСЯ\n"}},
     1000, true, {"взять ключ", "север"},
     {"game.scn:9:2: предупреждение: после команд «сломать ключ» игру уже нельзя выиграть"}},
    {"a destroyed item makes it unwinnable, once only from the place that did it",
     {{"game.scn",
       "#зал\n"
       " СЕВЕР сад\n"
       " ВОСТОК воля НУЖНО записка\n"
       "#сад\n"
       " ЮГ зал\n"
       "#воля\n"
       " ВЫХОД\n"
       "$записка\n"
       " РАСПОЛОЖЕНИЕ зал\n"
       " ПОДНИМАЕТСЯ\n"
       "@сжечь\n"
       " ДЕЙСТВИЕ записка ИСЧЕЗАЕТ\n"}},
     1000, true, {"взять записка", "восток"},
     {"game.scn:12:2: предупреждение: после команд «сжечь» игру уже нельзя выиграть"}},
    {"the last of 128 items decides",
     {{"game.scn", ManyItems()}},
     1000, true, {"взять ключ", "север"},
     {"game.scn:6:2: предупреждение: после команд «сломать» игру уже нельзя выиграть"}},
    {"an error only after several moves",
     {{"game.scn",
       "#зал\n"
       " СЕВЕР сад\n"
       "#сад\n"
       " СЕВЕР лес\n"
       " ЮГ воля\n"
       "#лес\n"
       " ЗАПАД сад НУЖНО нечто\n"
       " ЮГ сад\n"
       "#воля\n"
       " ВЫХОД\n"}},
     1000, true, {"север", "юг"},
     {"game.scn:7:18: ошибка: ошибка «Неопределенная метка» после команд «север», «север», «запад»"}},
    {"the shortest win is one on which no command fails",
     {{"game.scn",
       "#зал\n"
       " СЕВЕР башня\n"
       " ЮГ сад\n"
       "#башня\n"
       " СОБЫТИЕ гром\n"
       " ВЫХОД\n"
       "#сад\n"
       " СЕВЕР берег\n"
       "#берег\n"
       " ВЫХОД\n"
       "@гром\n"
       " СОБЫТИЕ\n"
       " ДЕЙСТВИЕ гром\n"}},
     1000, true, {"юг", "север"},
     {"game.scn:13:15: ошибка: ошибка «Уровень вложенности GOSUB слишком велик» после команд «север»"}},
    {"an ending only in part two",
     {{"game.scn",
       "#зал\n"
       " ВНИЗ продолжение \"part2.scn\"\n"},
      {"part2.scn",
       "#берег\n"
       " СЕВЕР утёс\n"
       "#утёс\n"
       " ВЫХОД\n"}},
     1000, true, {"вниз", "север"}, {}},
    {"more states than the budget: incomplete, not unwinnable",
     {{"game.scn",
       "#зал\n"
       " СЕВЕР сад\n"
       "#сад\n"
       " СЕВЕР лес\n"
       "#лес\n"
       " СЕВЕР воля\n"
       "#воля\n"
       " ВЫХОД\n"}},
     2, false, {}, {}},
};

TEST_F(ExploreTest, SmallGames) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        // The rows share one fixture, so files written by an earlier row stay on disk. Each row
        // writes game.scn over the last one, and only the part-two row writes part2.scn.
        for (const auto& [name, text] : c.files) Write(name, ScenarioBytes(text));
        ExploreOptions options;
        options.maxStates = c.maxStates;
        const ExploreResult r = ExploreGame("game.scn", options);
        // ASSERT returns from the whole test, so a game that fails to start also skips every later
        // row.
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.Complete(), c.complete);
        // value_or turns "no win" into an empty list, which is what the rows without a win expect.
        EXPECT_EQ(r.shortestWin.value_or(CommandList{}), c.shortestWin);
        std::vector<std::string> lines;
        // Notes are dropped here, so the table lists only errors and warnings.
        // NotesWhatNoPathReaches checks the notes.
        for (const std::string& line : Lines(r))
            if (line.find(": примечание: ") == std::string::npos) lines.push_back(line);
        EXPECT_EQ(lines, c.diagnostics);
    }
}

// A game whose first location is final is won by no command at all: one
// ending, and the shortest win is the empty list.
TEST_F(ExploreTest, AGameWonWhereItStarts) {
    Write("game.scn", ScenarioBytes("#дом\n ВЫХОД\n"));
    const ExploreResult r = ExploreGame("game.scn", ExploreOptions{});
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.Complete());
    // The start state is final, so exactly one ending is counted.
    EXPECT_EQ(r.endings, 1);
    ASSERT_TRUE(r.shortestWin.has_value());
    EXPECT_TRUE(r.shortestWin->empty());
    // Lines does not filter out notes, so an empty list means there are no notes either.
    EXPECT_EQ(Lines(r), std::vector<std::string>{});
}

// Whatever ends an exploration early, it claims nothing impossible: an
// unwinnable game is "not explored completely", not "cannot be won".
TEST_F(ExploreTest, AnExplorationEndedEarlyClaimsNothing) {
    Write("game.scn", ScenarioBytes("#зал\n СЕВЕР сад\n ЮГ сад\n ВОСТОК сад\n ЗАПАД сад\n"
                                    "#сад\n СЕВЕР зал\n ЮГ зал\n ВОСТОК зал\n ЗАПАД зал\n"
                                    "#чердак\n"));
    // The flag is set before any run starts. It outlives the loop, because options.stop keeps its
    // address.
    const std::atomic<bool> stop{true};
    // Each row pairs one way of cutting the run short with the ExploreEnd that the result must
    // name.
    struct Budget {
        const char* id;
        ExploreOptions options;
        ExploreEnd end;
    } budgets[] = {
        {"states", {}, ExploreEnd::kStateLimit},
        {"time", {}, ExploreEnd::kTimeLimit},
        {"stopped", {}, ExploreEnd::kStopped},
    };
    // One state is fewer than the two locations this game has, so the state limit ends the run.
    budgets[0].options.maxStates = 1;
    // A nanosecond budget has run out almost at once, so time ends the run.
    budgets[1].options.maxSeconds = 1e-9;
    budgets[2].options.stop = &stop;
    for (const Budget& b : budgets) {
        SCOPED_TRACE(b.id);
        const ExploreResult r = ExploreGame("game.scn", b.options);
        EXPECT_EQ(r.end, b.end);
        // A partial run may report neither the unwinnable error nor the unreached note.
        EXPECT_TRUE(Lines(r).empty());
        // The summary marks the run as incomplete with this fragment.
        EXPECT_NE(ExploreSummary(r, b.options).find(", не полностью: "), std::string::npos);
    }
    // The same game explored with default options does report both findings. This shows that the
    // empty lists above come from the cut runs and not from the game itself.
    EXPECT_EQ(Lines(ExploreGame("game.scn", {})),
              (std::vector<std::string>{
                  "game.scn:1:1: ошибка: игру нельзя выиграть: ни при каком порядке команд игрок не "
                  "попадает в локацию с «выход» (команду «бросить» пробуют только с --drop)",
                  "game.scn:11:1: примечание: ни на одном пути игры не посещается локация «чердак»"}));
}

TEST_F(ExploreTest, TheSummarySaysWhichCommandsWereTried) {
    Write("game.scn", ScenarioBytes("#зал\n ВЫХОД\n"));
    // Each row sets both command options and gives the part of the summary that must follow
    // "пробовались: ".
    struct Tried {
        bool drops;
        bool everyObject;
        const char* tail;  // the summary from its list of commands tried
    } const tried[] = {
        {false, false,
         "пробовались: направления, переходы, взять, осмотреть, действия (с одним предметом там, где его "
         "слово только показывается), правила предметов (бросить — только с --drop)"},
        {true, false,
         "пробовались: направления, переходы, взять, осмотреть, действия (с одним предметом там, где его "
         "слово только показывается), правила предметов, бросить"},
        {false, true,
         "пробовались: направления, переходы, взять, осмотреть, действия (с каждым предметом под рукой), "
         "правила предметов (бросить — только с --drop)"},
    };
    for (const Tried& t : tried) {
        ExploreOptions options;
        options.drops = t.drops;
        options.everyObject = t.everyObject;
        // ExploreSummary is given the options as well as the result, and its wording follows drops
        // and everyObject as the rows show.
        const std::string summary = ExploreSummary(ExploreGame("game.scn", options), options);
        // Only the text from "пробовались: " onwards is compared, so the counts before it are free
        // to vary.
        const std::size_t at = summary.find("пробовались: ");
        // ASSERT ends the test here, so substr is never called with npos, which would throw
        // out_of_range.
        ASSERT_NE(at, std::string::npos) << summary;
        EXPECT_EQ(summary.substr(at), t.tail);
    }
}

// The options of the command line reach the exploration: its summary says
// which commands were tried.
TEST_F(ExploreTest, TheCommandLineChoosesTheCommandsTried) {
    Write("game.scn", ScenarioBytes("#зал\n ВЫХОД\n"));
    const struct {
        const char* args;
        const char* tried;
    } runs[] = {
        {"", "действия (с одним предметом там, где его слово только показывается), правила предметов "
             "(бросить — только с --drop)"},
        {"--drop ", "действия (с одним предметом там, где его слово только показывается), правила "
                    "предметов, бросить"},
        {"--every-item ", "действия (с каждым предметом под рукой), правила предметов (бросить — только с --drop)"},
        {"--every-item --drop ", "действия (с каждым предметом под рукой), правила предметов, бросить"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.args);
        int status = -1;
        // The checker's path is single-quoted for the shell. Every args value ends in a space so
        // the file name follows it, and stderr is thrown away so only stdout is searched.
        const std::string out =
            RunProgram(std::string("'" MIRVOL_CHECK "' --explore ") + r.args + "game.scn 2>/dev/null", &status);
        // The game is won where it starts, and ProgramExitStatus shows that a won game exits with
        // 0.
        EXPECT_EQ(status, 0);
        EXPECT_NE(out.find(r.tried), std::string::npos) << out;
    }
}

TEST_F(ExploreTest, NotesWhatNoPathReaches) {
    Write("game.scn", ScenarioBytes("#зал\n"
                                    " СЕВЕР воля\n"
                                    "#воля\n"
                                    " ВЫХОД\n"
                                    "#чердак\n"
                                    "$сундук\n"
                                    " РАСПОЛОЖЕНИЕ чердак\n"
                                    " ДЕЙСТВИЕ открыть\n"
                                    "@плясать\n"
                                    " СОБЫТИЕ\n"
                                    "$камень\n"
                                    " РАСПОЛОЖЕНИЕ зал\n"
                                    " ДЕЙСТВИЕ толкать\n"
                                    " НУЖНО клад\n"
                                    " Комментарий\n"
                                    "  \"Сдвинулся.\"\n"
                                    " Конец\n"
                                    "$клад\n"));
    const ExploreResult r = ExploreGame("game.scn", {});
    // Notes are grouped by kind (locations, items never near, actions, item rules, comments), not
    // by file order. That is why the line numbers go 5, 6, 18, 9, 6, 11, 15.
    EXPECT_EQ(Lines(r), (std::vector<std::string>{
                            "game.scn:5:1: примечание: ни на одном пути игры не посещается локация «чердак»",
                            "game.scn:6:1: примечание: ни на одном пути игры предмет «сундук» не "
                            "оказывается рядом с игроком",
                            "game.scn:18:1: примечание: ни на одном пути игры предмет «клад» не "
                            "оказывается рядом с игроком",
                            "game.scn:9:1: примечание: ни на одном пути игры не выполняется действие «плясать»",
                            "game.scn:6:1: примечание: ни на одном пути игры не срабатывают правила "
                            "предмета «сундук»",
                            "game.scn:11:1: примечание: ни на одном пути игры не срабатывают правила "
                            "предмета «камень»",
                            "game.scn:15:2: примечание: ни на одном пути игры не показывается "
                            "комментарий «$камень»",
                        }));
    // An exploration that stopped early claims nothing is out of reach.
    ExploreOptions small;
    small.maxStates = 1;
    // unreached is read directly: a run cut off after one state must leave it empty instead of
    // listing everything it never got to.
    EXPECT_TRUE(ExploreGame("game.scn", small).unreached.empty());
}

TEST_F(ExploreTest, AGameThatDoesNotStart) {
    // A file holding nothing but a quoted string has no location, so the game cannot start.
    Write("game.scn", ScenarioBytes("\"только текст\"\n"));
    const ExploreResult r = ExploreGame("game.scn", {});
    EXPECT_FALSE(r.started);
    // The loader's message becomes a single error placed at 1:1.
    EXPECT_EQ(Lines(r), std::vector<std::string>{"game.scn:1:1: ошибка: игра не запускается: Нет локаций"});
}

// The example game: explored completely, won, nothing reported but notes,
// and the shortest win written as a walkthrough that the player passes.
TEST_F(ExploreTest, ExampleGameAndItsShortestWin) {
    // The macros are string literals joined to the rest by the compiler. 2>&1 merges stderr into
    // the output, so the diagnostics are searched as well.
    const std::string command = "'" MIRVOL_CHECK "' --explore '" MIRVOL_EXAMPLES
                                "/lighthouse.scn' --walkthrough win.walkthrough 2>&1";
    int status = -1;
    const std::string out = RunProgram(command, &status);
    EXPECT_EQ(status, 0) << out;
    // Errors and warnings must not appear, while notes are allowed.
    EXPECT_EQ(out.find("ошибка"), std::string::npos) << out;
    EXPECT_EQ(out.find("предупреждение"), std::string::npos) << out;
    EXPECT_NE(out.find("полностью; концовок:"), std::string::npos) << out;
    // The example's shortest win is exactly 15 commands long.
    EXPECT_NE(out.find("самый короткий выигрыш — команд: 15"), std::string::npos) << out;

    int played = -1;
    // The walkthrough just written is replayed by the player program in --check mode. It must exit
    // with 0 and report no failed steps.
    const std::string check = RunProgram("'" MIRVOL_PLAY "' --check win.walkthrough 2>&1", &played);
    EXPECT_EQ(played, 0) << check;
    EXPECT_NE(check.find(" 0 failed"), std::string::npos) << check;
}

// Each diagnostic has its finding, in the same order: what a tool needs to
// play a row's commands or mark a room, written to a file and read back.
TEST_F(ExploreTest, FindingsBesideTheDiagnostics) {
    // The way north needs записка and сжечь destroys it, so burning it loses the game. Nothing
    // leads to чердак.
    Write("game.scn", ScenarioBytes("#зал\n"
                                    " СЕВЕР воля НУЖНО записка\n"
                                    "#воля\n"
                                    " ВЫХОД\n"
                                    "#чердак\n"
                                    "$записка\n"
                                    " РАСПОЛОЖЕНИЕ зал\n"
                                    " ПОДНИМАЕТСЯ\n"
                                    "@сжечь\n"
                                    " ДЕЙСТВИЕ записка ИСЧЕЗАЕТ\n"));
    const ExploreResult r = ExploreGame("game.scn", {});
    const std::vector<ExploreFinding> findings = ExploreFindings(r);
    // Every diagnostic, notes included, has exactly one finding, so the two counts must be equal.
    ASSERT_EQ(findings.size(), Lines(r).size());
    using Kind = ExploreFinding::Kind;
    // Findings are compared as whole values, in the diagnostics' order: the no-return one first,
    // carrying зал and the commands that lose the game.
    EXPECT_EQ(findings[0], (ExploreFinding{Kind::kNoReturn, "зал", true, true, {"сжечь"}}));
    EXPECT_EQ(findings[1], (ExploreFinding{Kind::kNeverEntered, "чердак", true, false, {}}));
    // Formatting and parsing back must give the identical list.
    EXPECT_EQ(ParseFindings(FormatFindings(findings)), findings);

    // The shortest win is a finding of its own, after the diagnostics' ones.
    const std::optional<ExploreFinding> win = WinFinding(r);
    ASSERT_TRUE(win.has_value());
    // The win has the kind kWin and an empty name, and it carries the winning commands.
    EXPECT_EQ(*win, (ExploreFinding{Kind::kWin, "", true, true, {"взять записка", "север"}}));
    std::vector<ExploreFinding> all = findings;
    all.push_back(*win);
    EXPECT_EQ(ParseFindings(FormatFindings(all)), all);

    int status = -1;
    // The program's output is thrown away; only the findings file and the exit status are checked.
    RunProgram("'" MIRVOL_CHECK "' --explore --findings found.txt game.scn >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0);
    // The file holds the diagnostics' findings followed by the win, exactly as FormatFindings
    // writes them.
    EXPECT_EQ(testing::FileBytes("found.txt"), FormatFindings(all));
    Write("lost.scn", ScenarioBytes("#зал\n"));
    // A single location with no exit cannot be won, so the status is 1.
    RunProgram("'" MIRVOL_CHECK "' --explore --findings lost.txt lost.scn >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(testing::FileBytes("lost.txt"), "unwinnable\t\t1\t0\n");  // no win: no win line

    const ExploreFinding played{Kind::kError, "", false, true, {"взять ключ", "север"}};
    // Fields are separated by tabs: the kind word, the name (empty here), the two flags as 0 or 1
    // in order, then each command. A newline ends the line.
    EXPECT_EQ(FormatFindings({played}), "error\t\t0\t1\tвзять ключ\tсевер\n");
    // These inputs are rejected in turn: an unknown kind word, a line cut short after three
    // fields, and a line with no final newline. Each one makes the whole parse return nullopt.
    for (const char* junk : {"what\t\t1\t1\n", "error\t\t1\n", "error\t\t1\t1"}) {
        SCOPED_TRACE(junk);
        EXPECT_EQ(ParseFindings(junk), std::nullopt);
    }
}

// What an exploration tells the author, every command list with it.
std::vector<std::string> Outcome(const ExploreResult& r) {
    std::vector<std::string> lines = Lines(r);
    // The formatted findings are joined in as a single element.
    lines.push_back(FormatFindings(ExploreFindings(r)));
    // Counts and the completeness flag are part of the comparison, so the two runs must also agree
    // on the state space they covered.
    lines.push_back(std::to_string(r.states) + " states, " + std::to_string(r.expanded) + " expanded, " +
                    std::to_string(r.endings) + " endings, complete " + std::to_string(r.Complete()));
    for (const std::string& command : r.shortestWin.value_or(CommandList{})) lines.push_back(command);
    return lines;
}

// Trying each action with every item at hand, also where its word can only
// be shown or is never read, finds what the exploration finds without
// them: on the table's games, the example and games made for it.
TEST_F(ExploreTest, LeavingOutItemsThatChangeNothingFindsTheSame) {
    // The commands each way ran, after the outcomes were compared.
    const auto same = [](const std::string& file) {
        ExploreOptions options;
        // Both runs share the 1000-state budget; everyObject is the only difference between them.
        options.maxStates = 1000;
        const ExploreResult pruned = ExploreGame(file, options);
        options.everyObject = true;
        const ExploreResult every = ExploreGame(file, options);
        EXPECT_EQ(Outcome(pruned), Outcome(every));
        return std::make_pair(pruned.commands, every.commands);
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        for (const auto& [name, text] : c.files) Write(name, ScenarioBytes(text));
        const auto [pruned, every] = same("game.scn");
        // Leaving items out may try fewer commands or the same number, but never more.
        EXPECT_LE(pruned, every);
    }
    {
        SCOPED_TRACE("the example");
        const auto [pruned, every] = same(MIRVOL_EXAMPLES "/lighthouse.scn");
        EXPECT_LE(pruned, every);
    }
    // A SCOPED_TRACE at function scope stays in force until the test ends.
    SCOPED_TRACE("a word shown, a word played, an error behind a refusal");
    // крутить and звать use предмет only in the text they print, and утопить destroys the item it
    // is given. звать's refusal leads to нечто, which no label defines.
    Write("game.scn", ScenarioBytes("#зал\n"
                                    " СЕВЕР воля НУЖНО ключ\n"
                                    "#воля\n"
                                    " ВЫХОД\n"
                                    "$ключ\n"
                                    " РАСПОЛОЖЕНИЕ зал\n"
                                    " ПОДНИМАЕТСЯ\n"
                                    "$камень\n"
                                    " РАСПОЛОЖЕНИЕ зал\n"
                                    "$фонарь\n"
                                    " РАСПОЛОЖЕНИЕ \"#inve\"\n"
                                    "@крутить\n"
                                    " Описание\n"
                                    "  \"Вы крутите \" предмет \".\"\n"
                                    " Конец\n"
                                    " НУЖНО фонарь ИНВЕНТАРЬ\n"
                                    " ДЕЙСТВИЕ камень ИСЧЕЗАЕТ\n"
                                    "@звать\n"
                                    " Комментарий\n"
                                    "  \"Никто не идёт, \" предмет \".\"\n"
                                    " Конец\n"
                                    " НУЖНО ключ ИНВЕНТАРЬ ИНАЧЕ нечто\n"
                                    "@утопить\n"
                                    " ДЕЙСТВИЕ предмет ИСЧЕЗАЕТ\n"));
    const auto [pruned, every] = same("game.scn");
    // Here leaving items out must save commands: strictly fewer than trying every item.
    EXPECT_LT(pruned, every);
    // Default options, so the pruned run is the one being checked.
    const std::vector<std::string> lines = Lines(ExploreGame("game.scn", {}));
    const auto has = [&lines](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&part](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    // The pruned run still reaches звать's error with a bare command, with no item after it.
    EXPECT_TRUE(has("ошибка «Неопределенная метка» после команд «звать»")) << ::testing::PrintToString(lines);
    // It also still finds that drowning ключ loses the game, so the item that matters was not left
    // out.
    EXPECT_TRUE(has("после команд «утопить ключ» игру уже нельзя выиграть")) << ::testing::PrintToString(lines);
}

// A location whose entry cannot be read to its end (a quote that a NUL in
// the file leaves open): the move there fails with its script error, and
// reading that entry for the explorer's own questions (is it final, which
// ways and words does it have) ends there too, without escaping.
TEST_F(ExploreTest, AnEntryThatCannotBeReadAfterAMove) {
    // The NULs, the quote and the carriage return are appended after ScenarioBytes, so they reach
    // the file exactly as written.
    std::string file = ScenarioBytes("#причал\n СЕВЕР тропа\n#тропа\n Описание\n Комментарий\n ИМЯ \"лампа\1");
    file += std::string(7, '\0') + "\"\r";
    Write("game.scn", file);
    // r is declared first so that ASSERT_NO_THROW can wrap the assignment alone.
    ExploreResult r;
    ASSERT_NO_THROW(r = ExploreGame("game.scn", {}));
    EXPECT_TRUE(r.started);
    // The failed move ends only that path, and the run still completes.
    EXPECT_TRUE(r.Complete());
    // Exactly one error: the move's own script error, with nothing added by the explorer's reads
    // of that entry.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].code, err::UnpairedQuotes);
    EXPECT_EQ(r.errors[0].commands, CommandList{"север"});
}

TEST_F(ExploreTest, ProgramExitStatus) {
    Write("won.scn", ScenarioBytes("#зал\n СЕВЕР воля\n#воля\n ВЫХОД\n"));
    Write("lost.scn", ScenarioBytes("#зал\n"));
    // 0 is a won game and 1 one that cannot be won. 2 is a refused command line: a zero budget, an
    // unknown option, or no file (the empty args). Asking for a walkthrough of a lost game still
    // gives 1.
    const struct {
        const char* args;
        int status;
    } runs[] = {
        {"won.scn", 0},
        {"lost.scn", 1},
        {"--max-states 0 won.scn", 2},
        {"--bogus won.scn", 2},
        {"", 2},
        {"lost.scn --walkthrough x.walkthrough", 1},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.args);
        int status = -1;
        RunProgram(std::string("'" MIRVOL_CHECK "' --explore ") + r.args + " 2>/dev/null", &status);
        EXPECT_EQ(status, r.status);
    }
}

}  // namespace
}  // namespace mirvol::check
