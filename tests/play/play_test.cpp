// The terminal player: escaping, script lines, and whole transcripts of the
// program run on scripts, compared byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/codepage.h"
#include "play/script.h"
#include "play/transcript.h"
#include "scenario/unicode.h"

namespace mirvol {
namespace {

namespace fs = std::filesystem;

// UTF-8 with "\n" line ends -> a scenario file's bytes: code page 866, CR LF.
std::string ScenarioBytes(std::string_view utf8) {
    std::string out;
    for (char c : WinFromUtf8(utf8)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return WinToDos(out);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(EscapeTextTest, ControlBytesBackslashAndCyrillic) {
    struct Case {
        const char* id;
        std::string win;
        std::string utf8;
    };
    const Case cases[] = {
        {"plain Cyrillic", WinFromUtf8("Сделано."), "Сделано."},
        {"line ends and tab", "a\rb\nc\td", "a\\rb\\nc\\td"},
        {"other control bytes", std::string("\x01\x1f\x00x", 4), "\\x01\\x1f\\x00x"},
        {"byte 0x98", WinFromUtf8("Ш") + "\x98" + WinFromUtf8("ш"), "Ш\\x98ш"},
        {"backslash", "a\\b\\\\", "a\\\\b\\\\\\\\"},
        {"trailing blanks kept", WinFromUtf8("Не пройти "), "Не пройти "},
        {"space, DEL and Windows-1251 symbols", "\x20\x7f\xab\xb9", "\x20\x7f«№"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(EscapeText(c.win), c.utf8);
    }
}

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
        {"encode with one name", ":encode a.scn", ScriptLine::Command, ":encode a.scn", ""},
        {"encode with three names", ":encode a b c", ScriptLine::Command, ":encode a b c", ""},
        {"run without a file", ":run", ScriptLine::Command, ":run", ""},
        {"run with an empty file", ":run ", ScriptLine::Command, ":run ", ""},
        {"close with more", ":close now", ScriptLine::Command, ":close now", ""},
        {"command", "взять нож", ScriptLine::Command, "взять нож", ""},
        {"empty command", "", ScriptLine::Command, "", ""},
    };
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
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("mirvol-play-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // `mirvol-play --transcript ARGS < script` in `cwd`: its standard output.
    static std::string Play(const fs::path& cwd, const std::string& args, const fs::path& script,
                            int* status = nullptr) {
        const std::string command = "cd '" + cwd.string() + "' && '" MIRVOL_PLAY "' --transcript " +
                                    args + " < '" + script.string() + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return "popen failed";
        std::string out;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        const int rc = ::pclose(pipe);
        if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return out;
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

std::string S(std::string_view a) { return std::string(a); }

TEST_F(PlayProgramTest, Transcripts) {
    struct Case {
        const char* id;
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
    const Case cases[] = {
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
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& [name, bytes] : c.files) Write(name, bytes);
        Write("script.txt", c.script);
        int status = -1;
        EXPECT_EQ(Play(dir, c.args, dir / "script.txt", &status), c.expected);
        EXPECT_EQ(status, 0);
    }
}

// The example game, played from start to its ending by its walkthrough.
TEST_F(PlayProgramTest, ExampleWalkthrough) {
    const fs::path examples = MIRVOL_EXAMPLES;
    const std::string expected = ReadFile(examples / "lighthouse.transcript");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Play(examples, "", examples / "lighthouse.walkthrough"), expected);
}

TEST_F(PlayProgramTest, UnknownOptionIsAUsageError) {
    Write("script.txt", "");
    int status = -1;
    EXPECT_EQ(Play(dir, "--bogus", dir / "script.txt", &status), "");
    EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace mirvol
