// The terminal player: escaping, script lines, and whole transcripts of the
// program run on scripts, compared byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/codepage.h"
#include "tests/support/hostile.h"
#include "play/coverage.h"
#include "play/first_block.h"
#include "play/script.h"
#include "play/transcript.h"
#include "scenario/unicode.h"
#include "tests/support/files.h"

namespace mirvol {
namespace {

namespace fs = std::filesystem;

using testing::ScenarioBytes;

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string rather
// than an error, so callers that need content must check for emptiness themselves.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// An entry coverage names without a place is found in its file by its
// label as the game reads it.
TEST(FindEntryInFileTest, FindsTheLineAnEntryBegins) {
    // The process id goes into the name so that two runs of the test binary at once do not write
    // the same temporary scenario.
    const fs::path file = fs::temp_directory_path() / ("mirvol-find-entry-" + std::to_string(::getpid()) + ".scn");
    {
        // The stream lives in its own block so it is closed, and its bytes flushed, before
        // FindEntryInFile opens the file.
        std::ofstream out(file, std::ios::binary);
        // Line by line this is: 1 title, 2 "#зал", 3–5 a description whose quoted text holds
        // "#нож", 6 "$ НОЖ,острый" after two blanks, 7 a quoted "@" label, 8 "#залы". The expected
        // places below count from these.
        out << testing::ScenarioBytes("Мир\n#зал\n Описание\n  \"#нож в тексте\"\n Конец\n"
                             "  $ НОЖ,острый\n@\"Мой Шаг\" x\n#залы\n");
    }
    // One lookup: the head character and label to find, and the line and column where the entry
    // should begin.
    struct Case {
        const char* id;
        char head;
        const char* label;  // UTF-8
        int line, column;   // not found: 1, 1 (the title line)
    };
    const Case cases[] = {
        {"a location", '#', "зал", 2, 1},
        {"a word ended by a comma, after blanks", '$', "нож", 6, 3},
        {"a quoted label", '@', "Мой Шаг", 7, 1},
        {"a longer label is another entry", '#', "залы", 8, 1},
        {"a head inside a text is no entry", '#', "нож", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The label is converted with WinFromUtf8 because the search compares it with the
        // scenario's bytes as the game reads them, not with UTF-8.
        const EntryPlace at = FindEntryInFile(file.string(), c.head, WinFromUtf8(c.label));
        EXPECT_EQ(at.line, c.line);
        EXPECT_EQ(at.column, c.column);
    }
    // EXPECT failures do not abort the test, so this removal runs even when a case fails.
    fs::remove(file);
}

// EscapeText turns Windows-1251 game bytes into one UTF-8 line. Carriage return, line feed and tab
// become \r, \n and \t. Other control bytes, including NUL, become lowercase \xHH. A backslash is
// doubled. DEL and ordinary symbols pass through unchanged.
TEST(EscapeTextTest, ControlBytesBackslashAndCyrillic) {
    struct Case {
        const char* id;
        std::string win;
        std::string utf8;
    };
    // The length 4 is given explicitly because the literal holds a NUL byte; without it the string
    // would stop before "\x00x".
    const Case cases[] = {
        {"plain Cyrillic", WinFromUtf8("Сделано."), "Сделано."},
        {"line ends and tab", "a\rb\nc\td", "a\\rb\\nc\\td"},
        {"other control bytes", std::string("\x01\x1f\x00x", 4), "\\x01\\x1f\\x00x"},
        {"byte 0x98", WinFromUtf8("Ш") + "\x98" + WinFromUtf8("ш"), "Ш\\x98ш"},
        {"backslash", "a\\b\\\\", "a\\\\b\\\\\\\\"},
        {"trailing blanks kept", WinFromUtf8("Не пройти "), "Не пройти "},
        {"space, DEL and Windows-1251 symbols", "\x20\x7f\xab\xb9", "\x20\x7f«№"},
        {"empty", "", ""},
        {"escapes at both ends of a Cyrillic run", "\t" + WinFromUtf8("Жж") + "\\", "\\tЖж\\\\"},
    };
    // Each case is traced by its id, so a failing case can be found among the nine.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(EscapeText(c.win), c.utf8);
    }
}

// The web page plays into a string, the terminal into a stream: the same
// lines give the same bytes either way, author lines and boxes included.
TEST(TranscriptSessionTest, StringAndStreamGiveTheSameBlocks) {
    // MIRVOL_EXAMPLES is a path given at build time; the example walkthrough and its scenario are
    // read from there.
    const fs::path examples = MIRVOL_EXAMPLES;
    std::vector<std::string> lines;
    std::istringstream walkthrough(ReadFile(examples / "lighthouse.walkthrough"));
    // ReadScriptLine yields one script line at a time until the stream ends.
    for (std::string line; ReadScriptLine(walkthrough, line);)
        lines.push_back(line.rfind(":run ", 0) == 0 ? ":run " + (examples / line.substr(5)).string() : line);
    // Four lines are added after the walkthrough: an unknown verb, a location check meant to fail,
    // ":close", and a command after the close. This covers boxes, a failed check and play with no
    // game.
    lines.insert(lines.end(), {"плясать", ":expect location нигде", ":close", "север"});

    // One session at a time: the game is the process's one.
    std::vector<std::string> blocks;
    {
        // The first session is destroyed at the end of this block, before the second one below is
        // made.
        TranscriptSession session;
        // emplace_back gives each line a fresh empty string, which Play fills through its string
        // overload. blocks[i] therefore holds exactly line i's block.
        for (const std::string& line : lines) session.Play(line, blocks.emplace_back());
    }
    std::string all;
    // The second session replays the same lines from the start, this time writing each line into
    // its own stream.
    TranscriptSession session;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        std::ostringstream one;
        session.Play(lines[i], one);
        EXPECT_EQ(blocks[i], one.str());
        all += blocks[i];
    }
    // find and rfind agree only when "FAILED" occurs at most once; when it is absent both return
    // npos. The next line rules that out, so exactly one failure was printed.
    EXPECT_EQ(all.find("FAILED"), all.rfind("FAILED"));  // only the added one
    EXPECT_NE(all.find("[expect] FAILED"), std::string::npos);
    EXPECT_NE(all.find("[expect] ok"), std::string::npos);
    // Lines starting with ";;" are comments and must leave no trace in any block.
    EXPECT_EQ(all.find(";;"), std::string::npos);
}

// A colon command with a missing or extra argument falls back to Command and carries the whole
// line. ":encode" differs: it stays Encode with both names empty, so the player can answer with
// its own usage box.
TEST(ParseScriptLineTest, Kinds) {
    struct Case {
        const char* id;
        std::string line;
        ScriptLine::Kind kind;
        std::string first;
        std::string second;
    };
    const Case cases[] = {
        {"run", ":run demo.scn", ScriptLine::Run, "demo.scn", ""},
        {"run keeps blanks of the name", ":run my game.scn", ScriptLine::Run, "my game.scn", ""},
        {"new", ":new другая.scn", ScriptLine::New, "другая.scn", ""},
        {"close", ":close", ScriptLine::Close, "", ""},
        {"exit", ":exit", ScriptLine::Exit, "", ""},
        {"encode", ":encode a.scn  b.scc", ScriptLine::Encode, "a.scn", "b.scc"},
        {"encode with quoted names", ":encode \"my game.scn\" \"out.scc\"", ScriptLine::Encode,
         "my game.scn", "out.scc"},
        {"encode with one name", ":encode a.scn", ScriptLine::Encode, "", ""},
        {"encode with three names", ":encode a b c", ScriptLine::Encode, "", ""},
        {"encode with an open quote", ":encode \"a b.scn c.scc", ScriptLine::Encode, "", ""},
        {"encode alone", ":encode", ScriptLine::Encode, "", ""},
        {"run without a file", ":run", ScriptLine::Command, ":run", ""},
        {"run with an empty file", ":run ", ScriptLine::Command, ":run ", ""},
        {"close with more", ":close now", ScriptLine::Command, ":close now", ""},
        {"save", ":save игра.sav", ScriptLine::Save, "игра.sav", ""},
        {"load", ":load игра.sav", ScriptLine::Load, "игра.sav", ""},
        {"load without a file", ":load", ScriptLine::Command, ":load", ""},
        {"undo", ":undo", ScriptLine::Undo, "", ""},
        {"restart", ":restart", ScriptLine::Restart, "", ""},
        {"restart with more", ":restart now", ScriptLine::Command, ":restart now", ""},
        {"command", "взять нож", ScriptLine::Command, "взять нож", ""},
        {"empty command", "", ScriptLine::Command, "", ""},
    };
    // first and second are compared even when empty, so a stray argument on a command with no
    // arguments also fails the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ScriptLine s = ParseScriptLine(c.line);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.second, c.second);
    }
}

// Runs the program in a folder of its own.
class PlayProgramTest : public ::testing::Test {
protected:
    // The working folder of one test, created fresh in SetUp and removed in TearDown.
    fs::path dir;

    void SetUp() override {
        // Both the process id and the test name go into the folder's name, so neither parallel
        // binaries nor different tests share a folder.
        dir = fs::temp_directory_path() /
              ("mirvol-play-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears anything left by an earlier run that stopped before TearDown.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& bytes) {
        // The file is written in binary mode so line ends and bytes reach the program as given.
        // The temporary stream closes at the end of the statement.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // `mirvol-play --transcript ARGS < script` in `cwd`: its standard output.
    static std::string Play(const fs::path& cwd, const std::string& args, const fs::path& script,
                            int* status = nullptr) {
        // Play is Program with "--transcript" put in front of the caller's arguments.
        return Program(cwd, "--transcript " + args, script, status);
    }

    // `mirvol-play ARGS < input` in `cwd`: its standard output.
    static std::string Program(const fs::path& cwd, const std::string& args, const fs::path& input,
                               int* status = nullptr) {
        // MIRVOL_PLAY is a string literal joined to its neighbours at compile time. Paths are
        // single-quoted so names with blanks survive the shell. args are left unquoted so callers
        // can add redirections such as "2>&1".
        const std::string command = "cd '" + cwd.string() + "' && '" MIRVOL_PLAY "' " + args +
                                    " < '" + input.string() + "'";
        // RunProgram returns what the command wrote to standard output; when status is given, the
        // exit status is stored there.
        return testing::RunProgram(command, status);
    }
};

// The example of the player's documentation, exactly.
constexpr std::string_view kDemo =
    "#зал\n"
    " ИМЯ \"Большой зал\"\n"
    " Описание\n"
    "  \"Здесь темно.\"\n"
    " Конец\n"
    " СЕВЕР кухня\n"
    "$нож\n"
    " РАСПОЛОЖЕНИЕ зал\n"
    " ПОДНИМАЕТСЯ\n"
    "#кухня\n";

// The format: "> " echoes each script line, each pane header is followed by its "|" lines, and
// "[window]" gives the window's state. After "взять нож" the Sight and Inventory panes hold old
// and new text one after the other. After "юг" the main pane holds only the refusal, with its
// trailing blank kept.
constexpr std::string_view kDemoTranscript =
    "> :run demo.scn\n"
    "[MainPane]\n"
    "|БОЛЬШОЙ ЗАЛ\n"
    "|Здесь темно.\n"
    "[SightPane]\n"
    "|ЧТО МЫ ВИДИМ\n"
    "|нож\n"
    "[InventoryPane]\n"
    "|ИНВЕНТАРЬ\n"
    "|У вас ничего нет.\n"
    "[ExitsPane]\n"
    "|ВЫХОДЫ\n"
    "|Север\n"
    "[window] shown\n"
    "> взять нож\n"
    "[MainPane]\n"
    "|БОЛЬШОЙ ЗАЛ\n"
    "|Здесь темно.\n"
    "|Сделано.\n"
    "[SightPane]\n"
    "|ЧТО МЫ ВИДИМ\n"
    "|нож\n"
    "|ЧТО МЫ ВИДИМ\n"
    "|ничего\n"
    "[InventoryPane]\n"
    "|ИНВЕНТАРЬ\n"
    "|У вас ничего нет.\n"
    "|ИНВЕНТАРЬ\n"
    "|нож\n"
    "[ExitsPane]\n"
    "|ВЫХОДЫ\n"
    "|Север\n"
    "[window] shown\n"
    "> юг\n"
    "[MainPane]\n"
    "|Не пройти \n"
    "[SightPane]\n"
    "[InventoryPane]\n"
    "[ExitsPane]\n"
    "[window] shown\n";

// The panes of the demo right after its start, and the same after "Close".
constexpr std::string_view kDemoStartPanes =
    "[MainPane]\n|БОЛЬШОЙ ЗАЛ\n|Здесь темно.\n"
    "[SightPane]\n|ЧТО МЫ ВИДИМ\n|нож\n"
    "[InventoryPane]\n|ИНВЕНТАРЬ\n|У вас ничего нет.\n"
    "[ExitsPane]\n|ВЫХОДЫ\n|Север\n";
// The four headers with no lines, printed when no game is loaded or after ":close".
constexpr std::string_view kEmptyPanes =
    "[MainPane]\n[SightPane]\n[InventoryPane]\n[ExitsPane]\n";

// A scenario whose kitchen fails to draw after its title.
constexpr std::string_view kBroken =
    "#зал\n"
    " СЕВЕР кухня\n"
    "#кухня\n"
    " ИМЯ \"Кухня\"\n"
    " ЮГ зал\n"
    " Описание\n"
    "  \"Тут \" \"не закрыто\n"
    " Конец\n";

// The panes right after its start.
constexpr std::string_view kBrokenStartPanes =
    "[MainPane]\n|ЗАЛ\n"
    "[SightPane]\n|ЧТО МЫ ВИДИМ\n|ничего\n"
    "[InventoryPane]\n|ИНВЕНТАРЬ\n|У вас ничего нет.\n"
    "[ExitsPane]\n|ВЫХОДЫ\n|Север\n";

// A scenario whose start location fails to draw after its title.
constexpr std::string_view kBadStart =
    "#зал\n"
    " ИМЯ \"Зал\"\n"
    " Описание\n"
    "  \"Тут \" \"не закрыто\n"
    " Конец\n";

// S turns a string_view into a std::string, so the constants can be joined with "+" to literals
// and strings. Two string_views, or a string_view and a literal, cannot be added.
std::string S(std::string_view a) { return std::string(a); }

TEST_F(PlayProgramTest, Transcripts) {
    struct Case {
        const char* id;
        // Files written into the folder before the run, as name and bytes.
        std::vector<std::pair<std::string, std::string>> files;  // name, bytes
        std::string args;
        std::string script;
        std::string expected;
    };
    const std::string demo = ScenarioBytes(kDemo);
    // A description line holding a tab, a control byte, a backslash and a
    // lone line feed inside its quoted text.
    const std::string escapes = ScenarioBytes("#зал\n Описание\n  \"a\tb\x01" "c\\d") +
                                "\ne\"\r\n" + ScenarioBytes(" Конец\n");
    // The demo's hall drawn afresh with the knife carried, and the block of
    // "взять нож" from the documentation example.
    const std::string carried =
        "[MainPane]\n|БОЛЬШОЙ ЗАЛ\n|Здесь темно.\n"
        "[SightPane]\n|ЧТО МЫ ВИДИМ\n|ничего\n"
        "[InventoryPane]\n|ИНВЕНТАРЬ\n|нож\n"
        "[ExitsPane]\n|ВЫХОДЫ\n|Север\n";
    const std::string transcript(kDemoTranscript);
    // take runs from the "> взять нож" echo up to, but not including, the "> юг" echo. It is the
    // echo, the four panes and the window line. takePanes drops the echo, because ":save" redraws
    // the same panes under its own echo.
    const std::size_t takeAt = transcript.find("> взять нож\n");
    const std::string take = transcript.substr(takeAt, transcript.find("> юг\n") - takeAt);
    const std::string takePanes = take.substr(take.find('\n') + 1);
    // In the save case each ":undo" steps back over one change: the load, the restart, then the
    // take. A fourth has nothing left and shows a box above the unchanged panes. A failed ":load"
    // leaves the state as it was.
    const Case cases[] = {
        {"comments print nothing, checks one line",
         {{"demo.scn", demo}}, "demo.scn",
         ";; the knife\n  ;; indented\n:expect here нож\n:expect carried НОЖ\n"
         ":expect location кухня\n:expect text Здесь тем\n:expect window hidden\n"
         ":expect gone нож\n:expect weather rain\n;;:expect text all\n",
         "> :run demo.scn\n" + S(kDemoStartPanes) + "[window] shown\n"
         "> :expect here нож\n[expect] ok\n"
         "> :expect carried НОЖ\n[expect] FAILED: «нож» в локации «зал»\n"
         "> :expect location кухня\n[expect] FAILED: игрок в локации «зал»\n"
         "> :expect text Здесь тем\n[expect] ok\n"
         "> :expect window hidden\n[expect] FAILED: окно показано\n"
         "> :expect gone нож\n[expect] FAILED: «нож» в локации «зал»\n"
         "> :expect weather rain\n[expect] FAILED: непонятная проверка «weather rain»\n"},
        {"save, undo, restart, load", {{"demo.scn", demo}}, "demo.scn",
         "взять нож\n:save s.sav\nсевер\n:undo\n:restart\n:load s.sav\n:load none.sav\n"
         ":undo\n:undo\n:undo\n:undo\n",
         "> :run demo.scn\n" + S(kDemoStartPanes) + "[window] shown\n" + take +
         "> :save s.sav\n" + takePanes +
         "> север\n[MainPane]\n|КУХНЯ\n[SightPane]\n|ЧТО МЫ ВИДИМ\n|ничего\n"
         "[InventoryPane]\n|ИНВЕНТАРЬ\n|нож\n[ExitsPane]\n|ВЫХОДЫ\n[window] shown\n"
         "> :undo\n" + carried + "[window] shown\n"
         "> :restart\n" + S(kDemoStartPanes) + "[window] shown\n"
         "> :load s.sav\n" + carried + "[window] shown\n"
         "> :load none.sav\n! Мирвол: Не удалось прочитать файл сохранения.\n" + carried +
         "[window] shown\n"
         "> :undo\n" + S(kDemoStartPanes) + "[window] shown\n"   // the load
         "> :undo\n" + carried + "[window] shown\n"             // the restart
         "> :undo\n" + S(kDemoStartPanes) + "[window] shown\n"   // the take
         "> :undo\n! Мирвол: Отменять нечего.\n" + S(kDemoStartPanes) + "[window] shown\n"},
        {"documentation example", {{"demo.scn", demo}}, "",
         ":run demo.scn\nвзять нож\nюг\n", S(kDemoTranscript)},
        {"scenario argument acts as a first run line", {{"demo.scn", demo}}, "demo.scn",
         "", "> :run demo.scn\n" + S(kDemoStartPanes) + "[window] shown\n"},
        {"CR LF script and a last line without a line end", {{"demo.scn", demo}}, "",
         ":run demo.scn\r\nсм",
         "> :run demo.scn\n" + S(kDemoStartPanes) + "[window] shown\n"
         "> см\n" + S(kDemoStartPanes) + "[window] shown\n"},
        {"escaped pane line", {{"esc.scn", escapes}}, "", ":run esc.scn\n",
         "> :run esc.scn\n"
         "[MainPane]\n|ЗАЛ\n|a\\tb\\x01c\\\\d\\ne\n"
         "[SightPane]\n|ЧТО МЫ ВИДИМ\n|ничего\n"
         "[InventoryPane]\n|ИНВЕНТАРЬ\n|У вас ничего нет.\n"
         "[ExitsPane]\n|ВЫХОДЫ\n"
         "[window] shown\n"},
        {"script error during play", {{"broken.scn", ScenarioBytes(kBroken)}}, "",
         ":run broken.scn\nсевер\nюг\n",
         "> :run broken.scn\n" + S(kBrokenStartPanes) + "[window] shown\n"
         "> север\n"
         "! ERROR: Непарные кавычки\n"
         "!@ broken.scn:7:10 (#кухня)\n"
         "! Мирвол: Ошибка в программе.\n"
         "[MainPane]\n|КУХНЯ\n"
         "[SightPane]\n"
         "[InventoryPane]\n|ИНВЕНТАРЬ\n|У вас ничего нет.\n"
         "[ExitsPane]\n"
         "[window] shown\n"
         "> юг\n" + S(kBrokenStartPanes) + "[window] shown\n"},
        {"script error while starting hides the window",
         {{"broken.scn", ScenarioBytes(kBroken)}, {"badstart.scn", ScenarioBytes(kBadStart)}}, "",
         ":run broken.scn\n:run missing.scn\n:run badstart.scn\n:exit\n",
         "> :run broken.scn\n" + S(kBrokenStartPanes) + "[window] shown\n"
         "> :run missing.scn\n"
         "! Error: Не открыть файл\n" + S(kBrokenStartPanes) + "[window] shown\n"
         "> :run badstart.scn\n"
         "! ERROR: Непарные кавычки\n"
         "!@ badstart.scn:4:10 (#зал)\n"
         "[MainPane]\n|ЗАЛ\n|ЗАЛ\n"
         "[SightPane]\n|ЧТО МЫ ВИДИМ\n|ничего\n"
         "[InventoryPane]\n|ИНВЕНТАРЬ\n|У вас ничего нет.\n|ИНВЕНТАРЬ\n|У вас ничего нет.\n"
         "[ExitsPane]\n|ВЫХОДЫ\n|Север\n"
         "[window] hidden\n"
         "> :exit\n"
         "[MainPane]\n|ЗАЛ\n|ЗАЛ\n"
         "[SightPane]\n|ЧТО МЫ ВИДИМ\n|ничего\n"
         "[InventoryPane]\n|ИНВЕНТАРЬ\n|У вас ничего нет.\n|ИНВЕНТАРЬ\n|У вас ничего нет.\n"
         "[ExitsPane]\n|ВЫХОДЫ\n|Север\n"
         "[window] hidden\n"},
        {"close, commands ignored, new", {{"demo.scn", demo}}, "demo.scn",
         ":close\nсм\n:new demo.scn\n:new nowhere.scn\n",
         "> :run demo.scn\n" + S(kDemoStartPanes) + "[window] shown\n"
         "> :close\n" + S(kEmptyPanes) + "[window] hidden\n"
         "> см\n" + S(kEmptyPanes) + "[window] hidden\n"
         "> :new demo.scn\n" + S(kDemoStartPanes) + "[window] hidden\n"
         "> :new nowhere.scn\n! Error: Не открыть файл\n" + S(kDemoStartPanes) +
         "[window] hidden\n"},
        {"commands before any game", {}, "", "север\n:new demo.scn\n\n",
         "> север\n" + S(kEmptyPanes) + "[window] hidden\n"
         "> :new demo.scn\n! Error: Не открыть файл\n" + S(kEmptyPanes) + "[window] hidden\n"
         ">" " \n" + S(kEmptyPanes) + "[window] hidden\n"},
        {"empty command and a failed start", {{"demo.scn", demo}, {"none.scn", ""}}, "demo.scn",
         "\n:run none.scn\n",
         "> :run demo.scn\n" + S(kDemoStartPanes) + "[window] shown\n"
         "> \n"
         "[MainPane]\n|БОЛЬШОЙ ЗАЛ\n|Здесь темно.\n|Я вас не понял.\n"
         "[SightPane]\n|ЧТО МЫ ВИДИМ\n|нож\n"
         "[InventoryPane]\n|ИНВЕНТАРЬ\n|У вас ничего нет.\n"
         "[ExitsPane]\n|ВЫХОДЫ\n|Север\n"
         "[window] shown\n"
         "> :run none.scn\n! Error: Нет локаций\n"
         "[MainPane]\n|БОЛЬШОЙ ЗАЛ\n|Здесь темно.\n|Я вас не понял.\n"
         "[SightPane]\n|ЧТО МЫ ВИДИМ\n|нож\n"
         "[InventoryPane]\n|ИНВЕНТАРЬ\n|У вас ничего нет.\n"
         "[ExitsPane]\n|ВЫХОДЫ\n|Север\n"
         "[window] shown\n"},
        {"encoded copy plays the same", {{"demo.scn", demo}}, "",
         ":encode demo.scn demo.scc\n:run demo.scc\n",
         "> :encode demo.scn demo.scc\n" + S(kEmptyPanes) + "[window] hidden\n"
         "> :run demo.scc\n" + S(kDemoStartPanes) + "[window] shown\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The folder is emptied for every case, so files one case writes, such as s.sav or
        // demo.scc, never reach the next.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& [name, bytes] : c.files) Write(name, bytes);
        Write("script.txt", c.script);
        int status = -1;
        EXPECT_EQ(Play(dir, c.args, dir / "script.txt", &status), c.expected);
        // The exit status stays 0 even in cases that show error boxes or failed checks; in
        // transcript mode these are only printed.
        EXPECT_EQ(status, 0);
    }
}

// The example game, played from start to its ending by its walkthrough.
TEST_F(PlayProgramTest, ExampleWalkthrough) {
    const fs::path examples = MIRVOL_EXAMPLES;
    // The expected transcript is kept beside the walkthrough and compared byte for byte.
    const std::string expected = ReadFile(examples / "lighthouse.transcript");
    // Without this guard an unreadable transcript, read as empty, could match an empty program
    // output and pass.
    ASSERT_FALSE(expected.empty());
    // The program runs in the examples folder, so the walkthrough's ":run" names resolve without
    // the rewriting done above.
    EXPECT_EQ(Play(examples, "", examples / "lighthouse.walkthrough"), expected);
}

// Walkthrough checks: only failures are printed, in compiler form, then the
// counts; the exit status tells whether anything failed.
TEST_F(PlayProgramTest, CheckWalkthroughs) {
    struct Case {
        const char* id;
        std::vector<std::pair<std::string, std::string>> walkthroughs;  // name, text
        std::string args;  // after --check
        std::string expected;
        int status;
    };
    // Six ":expect" lines, all meant to pass. ":undo" after "север" returns to the hall.
    const std::string good =
        ";; the knife\n"
        ":run demo.scn\n"
        ":expect location зал\n"
        "взять нож\n"
        "   ;; indented comment\n"
        ":expect carried нож\n"
        ":expect text Сделано.\n"
        "север\n"
        ":expect location КУХНЯ\n"
        ":undo\n"
        ":expect location зал\n"
        ":expect window shown\n";
    // Seven checks, of which only the last, "here нож", passes. Together with good's six this
    // gives the "7 checks passed, 6 failed" below.
    const std::string bad =
        ":run demo.scn\n"
        ":expect location кухня\n"
        ":expect carried нож\n"
        ":expect gone вилка\n"
        ":expect text Светло\n"
        ":expect window hidden\n"
        ":expect colour red\n"
        ":expect here нож\n";
    // In the third case the start of a missing file and the script error in broken.scn each count
    // as one failure beside the checks. The final location check still passes, giving 1 passed and
    // 2 failed. An unreadable walkthrough also counts as one failure.
    const Case cases[] = {
        {"all pass", {{"good.walkthrough", good}}, "good.walkthrough",
         "6 checks passed, 0 failed\n", 0},
        {"failures of every kind", {{"bad.walkthrough", bad}, {"good.walkthrough", good}},
         "bad.walkthrough good.walkthrough",
         "bad.walkthrough:2:1: ошибка: не выполнено «location кухня»: игрок в локации «зал»\n"
         "bad.walkthrough:3:1: ошибка: не выполнено «carried нож»: «нож» в локации «зал»\n"
         "bad.walkthrough:4:1: ошибка: не выполнено «gone вилка»: нет предмета «вилка»\n"
         "bad.walkthrough:5:1: ошибка: не выполнено «text Светло»: ни одна строка MainPane не "
         "содержит «Светло»\n"
         "bad.walkthrough:6:1: ошибка: не выполнено «window hidden»: окно показано\n"
         "bad.walkthrough:7:1: ошибка: не выполнено «colour red»: непонятная проверка «colour "
         "red»\n"
         "7 checks passed, 6 failed\n",
         1},
        {"a run that fails and a script error",
         {{"w.walkthrough", ":run nowhere.scn\n:run broken.scn\nсевер\n:expect location кухня\n"}},
         "w.walkthrough",
         "w.walkthrough:1:1: ошибка: игра не началась: Не открыть файл\n"
         "w.walkthrough:3:1: ошибка: Непарные кавычки; Ошибка в программе.\n"
         "1 checks passed, 2 failed\n",
         1},
        {"a walkthrough that cannot be read", {}, "missing.walkthrough",
         "missing.walkthrough:1:1: ошибка: не открыть файл прохождения\n"
         "0 checks passed, 1 failed\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Every case gets the same scenarios, plus an empty file used as standard input so that
        // nothing is read from there.
        Write("demo.scn", ScenarioBytes(kDemo));
        Write("broken.scn", ScenarioBytes(kBroken));
        Write("empty", "");
        for (const auto& [name, text] : c.walkthroughs) Write(name, text);
        int status = -1;
        EXPECT_EQ(Program(dir, "--check " + c.args, dir / "empty", &status), c.expected);
        EXPECT_EQ(status, c.status);
    }
}

// A walkthrough's names are read from its own folder: checked from any
// working folder it plays, saves, loads and encodes there.  A script read
// from standard input keeps the working folder.
TEST_F(PlayProgramTest, WalkthroughNamesAreReadFromItsFolder) {
    fs::create_directories(dir / "game");
    fs::create_directories(dir / "elsewhere");
    Write("game/demo.scn", ScenarioBytes(kDemo));
    // Three checks. The second ":run" starts afresh, so the knife is back in the hall. ":load"
    // brings back the saved state in which it is carried. The encoded copy then starts in the
    // hall.
    const std::string walkthrough =
        ":run demo.scn\n"
        "взять нож\n"
        ":save saved.sav\n"
        ":run demo.scn\n"
        ":expect here нож\n"
        ":load saved.sav\n"
        ":expect carried нож\n"
        ":encode demo.scn demo.scc\n"
        ":run demo.scc\n"
        ":expect location зал\n";
    Write("game/w.walkthrough", walkthrough);
    Write("empty", "");
    struct Case {
        const char* id;
        fs::path cwd;
        std::string file;
    };
    const Case cases[] = {
        {"from the folder above", dir, "game/w.walkthrough"},
        {"from a folder beside it", dir / "elsewhere", "../game/w.walkthrough"},
        {"by its full path", dir / "elsewhere", (dir / "game/w.walkthrough").string()},
        {"from its own folder", dir / "game", "w.walkthrough"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The saved game and the encoded copy are removed before each case, so the checks below
        // prove this case wrote them.
        fs::remove(dir / "game/saved.sav");
        fs::remove(dir / "game/demo.scc");
        int status = -1;
        EXPECT_EQ(Program(c.cwd, "--check '" + c.file + "'", dir / "empty", &status),
                  "3 checks passed, 0 failed\n");
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(fs::exists(dir / "game/saved.sav"));
        EXPECT_TRUE(fs::exists(dir / "game/demo.scc"));
        // The saves must land beside the walkthrough, never in the working folder or in the folder
        // beside it.
        EXPECT_FALSE(fs::exists(dir / "saved.sav") || fs::exists(dir / "elsewhere/saved.sav"));
    }
    // The same lines on standard input name files in the working folder.
    Write("game.walkthrough", walkthrough);
    int status = -1;
    const std::string out = Program(dir, "--check", dir / "game.walkthrough", &status);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "-:1:1: ошибка: игра не началась: Не открыть файл\n");
    EXPECT_NE(out.find("\n0 checks passed, "), std::string::npos) << out;
    EXPECT_EQ(status, 1);
}

// Coverage: a note at each entry never reached, then the summary; what
// several walkthroughs reach adds up.
TEST_F(PlayProgramTest, Coverage) {
    struct Case {
        const char* id;
        std::string args;
        std::string expected;
    };
    const std::string attic = "game.scn:5:1: примечание: локация ни разу не посещена: «чердак»\n";
    // An item counts as soon as play shows it: scenery that cannot be taken
    // (the fork, seen in the kitchen) and an item carried from the start
    // (the purse); only the spoon in the attic is never seen.
    const std::string spoon =
        "game.scn:20:1: примечание: предмет ни разу не показан и не использован: «ложка»\n";
    const std::string dance = "game.scn:19:1: примечание: действие ни разу не выполнено: «плясать»\n";
    // The counts: 3 locations, 4 items, 2 actions and 1 item rule make 10. w1 reaches the hall and
    // kitchen, the knife, the fork and the purse, and "петь": 6 of 10, 60%. w2 adds the fork's
    // "погнуть" rule, giving 7 of 10, 70%, and its note disappears.
    const Case cases[] = {
        {"one walkthrough", "w1.walkthrough",
         attic + spoon + dance +
             "game.scn:9:1: примечание: правила предмета ни разу не сработали: «вилка»\n"
             "Охват: 6 из 10 (60%): локации 2/3, предметы 3/4, действия 1/2, правила предметов "
             "0/1\n"},
        {"two walkthroughs", "w1.walkthrough w2.walkthrough",
         attic + spoon + dance +
             "Охват: 7 из 10 (70%): локации 2/3, предметы 3/4, действия 1/2, правила предметов "
             "1/1\n"},
    };
    // Entry lines, counted for the notes: 1 hall, 3 kitchen, 5 attic, 6 knife, 9 fork, 15 "петь",
    // 19 "плясать", 20 spoon, 22 purse.
    Write("game.scn", ScenarioBytes("#зал\n СЕВЕР кухня\n#кухня\n ЮГ зал\n#чердак\n"
                                    "$нож\n РАСПОЛОЖЕНИЕ зал\n ПОДНИМАЕТСЯ\n"
                                    "$вилка\n РАСПОЛОЖЕНИЕ кухня\n ДЕЙСТВИЕ погнуть\n"
                                    " Комментарий\n  \"Погнута.\"\n Конец\n"
                                    "@петь\n Комментарий\n  \"Ля-ля.\"\n Конец\n"
                                    "@плясать\n"
                                    "$ложка\n РАСПОЛОЖЕНИЕ чердак\n"
                                    "$кошелёк\n РАСПОЛОЖЕНИЕ \"#inve\"\n"));
    Write("w1.walkthrough", ":run game.scn\nвзять нож\nсевер\nпеть\n");
    Write("w2.walkthrough", ":run game.scn\nсевер\nпогнуть вилка\n:expect text Погнута.\n");
    Write("empty", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        int status = -1;
        // Coverage exits with 0 even though entries were never reached; notes are not failures.
        EXPECT_EQ(Program(dir, "--coverage " + c.args, dir / "empty", &status), c.expected);
        EXPECT_EQ(status, 0);
    }
}

// Entries that came from an include are noted where they stand in it.
TEST_F(PlayProgramTest, CoverageNamesTheIncludeAnEntryCameFrom) {
    Write("game.scn", ScenarioBytes("#зал\n СЕВЕР кухня\n^part.scn\n#кухня\n ЮГ зал\n#чердак\n"));
    Write("part.scn", ScenarioBytes("\"Вторая часть.\"\n#погреб\n@петь\n"));
    Write("w.walkthrough", ":run game.scn\nсевер\n");
    Write("empty", "");
    int status = -1;
    // Locations are hall, kitchen, "погреб" and attic, with 2 reached, plus 1 unreached action: 2
    // of 5, 40%. Each note names the file and line where the entry stands. The cellar is listed
    // before the attic, in the order the entries come once the include is in place.
    EXPECT_EQ(Program(dir, "--coverage w.walkthrough", dir / "empty", &status),
              "part.scn:2:1: примечание: локация ни разу не посещена: «погреб»\n"
              "game.scn:6:1: примечание: локация ни разу не посещена: «чердак»\n"
              "part.scn:3:1: примечание: действие ни разу не выполнено: «петь»\n"
              "Охват: 2 из 5 (40%): локации 2/4, предметы 0/0, действия 0/1, правила предметов "
              "0/0\n");
    EXPECT_EQ(status, 0);
}

// The short transcript: new story lines and one summary line per line.
TEST_F(PlayProgramTest, Brief) {
    Write("demo.scn", ScenarioBytes(kDemo));
    // The comment line prints nothing. The check prints its result line but no summary.
    Write("script.txt", "взять нож\n;; comment\n:expect carried нож\nсевер\nюг\n:undo\nпрыгнуть\n");
    int status = -1;
    // A blank line comes before the story lines when the main pane was cleared and drawn afresh,
    // as after a move, a refusal or ":undo". No blank line comes when text was only added, as
    // after "взять нож". An empty exits pane is summed up as "нет".
    EXPECT_EQ(Program(dir, "--brief demo.scn", dir / "script.txt", &status),
              "> :run demo.scn\n"
              "БОЛЬШОЙ ЗАЛ\nЗдесь темно.\n"
              "  Что мы видим: нож; Инвентарь: У вас ничего нет.; Выходы: Север\n"
              "> взять нож\n"
              "Сделано.\n"
              "  Что мы видим: ничего; Инвентарь: нож; Выходы: Север\n"
              "> :expect carried нож\n[expect] ok\n"
              "> север\n"
              "\nКУХНЯ\n"
              "  Что мы видим: ничего; Инвентарь: нож; Выходы: нет\n"
              "> юг\n"
              "\nНе пройти \n"
              "  Что мы видим: ничего; Инвентарь: нож; Выходы: нет\n"
              "> :undo\n"
              "\nБОЛЬШОЙ ЗАЛ\nЗдесь темно.\n"
              "  Что мы видим: ничего; Инвентарь: нож; Выходы: Север\n"
              "> прыгнуть\n"
              "Я вас не понял.\n"
              "  Что мы видим: ничего; Инвентарь: нож; Выходы: Север\n");
    EXPECT_EQ(status, 0);
}

// Only the box lines of a transcript: "! caption: text" and "!@ place".
std::string BoxLines(const std::string& transcript) {
    // Each line of the transcript is looked at in turn.
    std::istringstream in(transcript);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind('!', 0) == 0) out += line + '\n';
    return out;
}

// Every script error says where it is: the file as found (an include, an
// encoded file), the line and column of the faulty token, and its entry.
TEST_F(PlayProgramTest, LocatedErrors) {
    struct Case {
        const char* id;
        std::vector<std::pair<std::string, std::string>> files;  // name, UTF-8 text
        std::string script;
        std::string boxes;
    };
    // The fifth line's second quote is never closed. It stands at column 8 of this text, while the
    // encoded case below reports column 6, counted on the decoded lines.
    const std::string unclosed = "#зал\n СЕВЕР кухня\n#кухня\n Описание\n  \"а\"  \"б\n";
    // Column traces: in " СЕВЕР кухня НУЖНО ключ" column 20 is the first letter of "ключ". In "
    // \"а\" \"б" column 7 is the unclosed quote. In the typed "взять \"нож" column 7 is the quote
    // after the verb and blank.
    const Case cases[] = {
        {"repeated label, at the second", {{"dup.scn", "#зал\n #кухня\n\n#зал\n"}},
         ":run dup.scn\n", "! ERROR: Дублирование меток\n!@ dup.scn:4:2 (#зал)\n"},
        {"missing include, at its caret", {{"inc.scn", "nohelp\n  ^нет.scn\n#зал\n"}},
         ":run inc.scn\n", "! ERROR: Не могу загрузить библиотеку\n!@ inc.scn:2:3\n"},
        {"error inside an included file",
         {{"main.scn", "^part.scn\n#зал\n СЕВЕР кухня\n"},
          {"part.scn", "#старт\n ЮГ зал\n#кухня\n Описание\n  \"а\" \"б\n"}},
         ":run main.scn\nюг\nсевер\n",
         "! ERROR: Непарные кавычки\n!@ part.scn:5:7 (#кухня)\n"
         "! Мирвол: Ошибка в программе.\n"},
        {"the file's own lines after an include",
         {{"main.scn", "#зал\n СЕВЕР кухня\n^part.scn\n#кухня\n Описание\n \"а\" \"б\n"},
          {"part.scn", "$нож\n\n"}},
         ":run main.scn\nсевер\n",
         "! ERROR: Непарные кавычки\n!@ main.scn:6:6 (#кухня)\n"
         "! Мирвол: Ошибка в программе.\n"},
        {"needed item with no entry", {{"s.scn", "#зал\n СЕВЕР кухня НУЖНО ключ\n#кухня\n"}},
         ":run s.scn\nсевер\n",
         "! ERROR: Неопределенная метка\n!@ s.scn:2:20 (#зал)\n"
         "! Мирвол: Ошибка в программе.\n"},
        {"missing continuation file", {{"c.scn", "#зал\n СЕВЕР ПРОДОЛЖЕНИЕ нет.scn\n"}},
         ":run c.scn\nсевер\n",
         "! ERROR: Файл не найден\n!@ c.scn:2:20 (#зал)\n! Мирвол: Ошибка в программе.\n"},
        {"encoded file, its decoded lines", {{"e.scn", unclosed}},
         ":encode e.scn e.scc\n:run e.scc\nсевер\n",
         "! ERROR: Непарные кавычки\n!@ e.scc:5:6 (#кухня)\n"
         "! Мирвол: Ошибка в программе.\n"},
        {"typed command", {{"demo.scn", std::string(kDemo)}}, ":run demo.scn\nвзять \"нож\n",
         "! ERROR: Непарные кавычки\n!@ команда:1:7\n! Мирвол: Ошибка в программе.\n"},
        {"boxes with no place", {{"none.scn", "$нож\n"}}, ":run none.scn\n:run nowhere.scn\n",
         "! Error: Нет локаций\n! Error: Не открыть файл\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Every file, in all cases, goes through ScenarioBytes before it is written.
        for (const auto& [name, text] : c.files) Write(name, ScenarioBytes(text));
        Write("script.txt", c.script);
        // Only the box lines are compared, so the panes may differ without failing these cases.
        EXPECT_EQ(BoxLines(Play(dir, "", dir / "script.txt")), c.boxes);
    }
}

TEST_F(PlayProgramTest, UnknownOptionIsAUsageError) {
    Write("script.txt", "");
    const char* const usages[] = {"--transcript --bogus", "--transcript a.scn b.scn",
                                  "--check --transcript", "--brief --coverage x", "-x",
                                  "--bogus a.scn", "--export-html only.scn",
                                  "--transcript=yes"};
    // Each argument list is run twice: once for standard output and the exit status, once for
    // standard error alone.
    for (const char* args : usages) {
        SCOPED_TRACE(args);
        int status = -1;
        // A usage error prints nothing on standard output and ends with status 2.
        EXPECT_EQ(Program(dir, args + std::string(" 2>/dev/null"), dir / "script.txt", &status), "");
        EXPECT_EQ(status, 2);
        // The usage goes to standard error, and no file is made of the option.
        const std::string err = Program(dir, args + std::string(" 2>&1 >/dev/null"),
                                        dir / "script.txt");
        EXPECT_NE(err.find("usage: mirvol-play"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir / "--bogus"));
    }
    // The first line of standard error names the unknown option itself.
    const std::string said = Program(dir, "--bogus 2>&1 >/dev/null", dir / "script.txt");
    EXPECT_EQ(said.substr(0, said.find('\n') + 1), "mirvol-play: неизвестный ключ --bogus\n");
}

// "--help" and "--version" answer on standard output and succeed, whatever
// else is on the line; after "--" a name that begins with '-' is a file.
TEST_F(PlayProgramTest, HelpVersionAndEndOfOptions) {
    Write("script.txt", "");
    // A scenario whose name begins with '-', readable only after "--".
    Write("-game.scn", ScenarioBytes(std::string(kDemo)));
    struct Case {
        const char* args;
        const char* starts;  // the output's beginning
    };
    const Case cases[] = {
        {"--help", "usage: mirvol-play [--transcript | --brief] [--] [SCENARIO]\n"},
        {"-h", "usage: mirvol-play"},
        {"--check --help", "usage: mirvol-play"},
        {"--version", "mirvol 3.0.0\n"},
        {"--transcript -- -game.scn", "> :run -game.scn\n"},
    };
    // Only the start of each output is compared, since help text goes on past its first line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        int status = -1;
        const std::string out = Program(dir, c.args, dir / "script.txt", &status);
        EXPECT_EQ(out.substr(0, std::string_view(c.starts).size()), c.starts);
        EXPECT_EQ(status, 0);
    }
    // "--version" prints exactly one line and nothing else.
    EXPECT_EQ(Program(dir, "--version", dir / "script.txt"), "mirvol 3.0.0\n");
}

// Hostile inputs through the program: each line ends at once with its
// message box, and nothing on disk changes.
TEST_F(PlayProgramTest, HostileInputsEndWithTheirMessage) {
    using namespace mirvol::testing;
    struct Case {
        const char* id;
        std::function<void()> write;  // in the working folder
        std::string args;
        std::string script;
        std::vector<std::string> boxes;  // the transcript's "! " lines
    };
    // A one-location game, written under an option-like name in the last case.
    const std::string demo = ScenarioBytes("#зал\n ИМЯ \"Зал\"\n");
    const Case cases[] = {
        {"pipe as the scenario", [] { MakeFifo("pipe.scn"); }, "", ":run pipe.scn\n",
         {"! Error: Не открыть файл"}},
        {"folder as the scenario", [] { fs::create_directory("dir.scn"); }, "dir.scn", "",
         {"! Error: Не открыть файл"}},
        {"device as the scenario", [] {}, "/dev/null", ":new /dev/null\n",
         {"! Error: Не открыть файл", "! Error: Не открыть файл"}},
        {"include fan-out", [] { WriteFanOut("main.scn"); }, "main.scn", "",
         {"! ERROR: Не могу загрузить библиотеку"}},
        {"output fan-out", [] { WriteOutputFanOut("main.scn"); }, "main.scn", "a0\n",
         {"! ERROR: Уровень вложенности GOSUB слишком велик", "! Мирвол: Ошибка в программе."}},
        // The encoder refuses what the player refuses, with the player's box.
        {"encoder fan-out", [] { WriteFanOut("main.scn"); }, "", ":encode main.scn out.scc\n",
         {"! ERROR: Не могу загрузить библиотеку"}},
        {"encoder target a pipe",
         [] {
             // A scenario to encode, with a pipe already standing where the encoded file should
             // go.
             WriteRaw("main.scn", kRoom);
             MakeFifo("out.scc");
         },
         "", ":encode main.scn out.scc\n", {"! Error: Это не обычный файл"}},
        {"encode line with three names", [] {}, "", ":encode a b c\n",
         {"! Error: :encode ИСТОЧНИК ЦЕЛЬ (имя с пробелами пишется в кавычках: \"мой "
          "сценарий.scn\")"}},
        {"a scenario named like an option after --", [demo] { WriteRaw("-x.scn", demo); },
         "-- -x.scn", ":exit\n", {}},
    };
    // The working folder is changed for each case so the write functions' relative names land in
    // dir. It is restored at the end of each pass.
    const fs::path old = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        c.write();
        Write("script.txt", c.script);
        // The snapshot is taken after the case's files are made, so only changes made by the
        // program count.
        const auto before = FolderState(dir);
        const auto start = std::chrono::steady_clock::now();
        int status = -1;
        std::istringstream transcript(Play(dir, c.args, dir / "script.txt", &status));
        // The limit catches inputs that would block or read without end; 10 seconds is far above a
        // normal refusal.
        EXPECT_LT(MillisecondsSince(start), 10000);
        // Status 0: in transcript mode a refused input ends only in a box, not in a failing exit.
        EXPECT_EQ(status, 0);
        std::vector<std::string> boxes;
        for (std::string line; std::getline(transcript, line);)
            if (line.starts_with("! ")) boxes.push_back(line);
        // The "! " boxes must match exactly, in number and order, so a second or missing box fails
        // the case.
        EXPECT_EQ(boxes, c.boxes);
        // The folder after the run must equal the snapshot, so no output file is left behind.
        EXPECT_EQ(FolderState(dir), before);
        fs::current_path(old);
    }
}

// ":encode" takes names with blanks in quotes, and tells of the files it
// packed from outside the scenario's folder.
TEST_F(PlayProgramTest, EncodeNamesWithBlanksAndOutsideFiles) {
    fs::create_directories(dir / "my game");
    Write("shared.scn", ScenarioBytes("$нож\n"));
    Write("my game/main.scn", ScenarioBytes("#зал\n ИМЯ \"Зал\"\n^../shared.scn\n"));
    // Names with blanks are given in double quotes for ":encode". The encoded file is then run by
    // its unquoted name, since ":run" keeps blanks.
    Write("script.txt", ":encode \"my game/main.scn\" \"out game.scc\"\n:run out game.scc\n");
    const std::string transcript = Play(dir, "", dir / "script.txt");
    // The warning box's line feeds reach the transcript as escaped "\n", so the whole box stays on
    // one line. Its text lists the two packed files, then those outside the scenario's folder.
    EXPECT_NE(transcript.find("> :encode \"my game/main.scn\" \"out game.scc\"\n"
                              "! Warning: Закодировано файлов: 2\\nmy game/main.scn\\n"
                              "my game/../shared.scn\\nВне папки сценария:\\n"
                              "my game/../shared.scn\n"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("> :run out game.scc\n[MainPane]\n|ЗАЛ\n"), std::string::npos)
        << transcript;
}

// The block a published page draws before its runtime is ready is the one
// the player gives for ":run NAME" in the game's folder; a start that shows
// a box, or a game not there, gives none.
TEST_F(PlayProgramTest, PublishedFirstBlockIsThePlayersStart) {
    fs::create_directories(dir / "games");
    std::ofstream(dir / "games" / "game.scn", std::ios::binary) << ScenarioBytes(kDemo);
    std::ofstream(dir / "games" / "bad.scn", std::ios::binary) << ScenarioBytes(kBadStart);
    Write("start", ":run game.scn\n");
    // The player's own output for ":run game.scn", run in the game's folder, is the expected
    // block.
    const std::string expected = Play(dir / "games", "", dir / "start");
    // This guard makes sure the reference really is the demo's start, so an empty or failed run
    // cannot make the comparison below pass.
    ASSERT_NE(expected.find(S(kDemoStartPanes)), std::string::npos) << expected;
    EXPECT_EQ(PublishedFirstBlock((dir / "games" / "game.scn").string()), expected);

    // A start that shows a script error and a file that does not exist both give an empty block.
    for (const char* refused : {"bad.scn", "absent.scn"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(PublishedFirstBlock((dir / "games" / refused).string()), "");
    }
}

}  // namespace
}  // namespace mirvol
