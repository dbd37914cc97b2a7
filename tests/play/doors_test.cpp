// Every door a file name comes in by, tried with inputs that are no file to
// read: a pipe, a device (by a link), a folder, a file too large.  Each door
// ends at once with its own refusal and its exit status, writes nothing and
// replaces no file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "check/checker.h"
#include "controller/controller.h"
#include "engine/recorder.h"
#include "engine/state.h"
#include "play/coverage.h"
#include "play/script.h"
#include "play/walkthrough.h"
#include "scenario/unicode.h"
#include "scenario/web_page.h"
#include "tests/support/hostile.h"
#include "tests/support/support.h"

namespace mirvol {
namespace {

namespace fs = std::filesystem;
using testing::EngineTest;

// What a door said: its exit status as the program gives it, and its
// messages (boxes or lines of output, UTF-8).
struct Said {
    int status = 0;
    std::string text;
};

using Door = std::function<Said(const std::string& file)>;

// Plays script lines on a game window; the boxes they showed.
std::string Play(const std::vector<std::string>& lines) {
    RecordingDisplay shown;
    GameController game(shown);
    for (const std::string& line : lines) PerformScriptLine(game, ParseScriptLine(line));
    std::string text;
    for (const ShownBox& box : shown.boxes) text += Utf8FromWin(box.text) + "\n";
    return text;
}

struct DoorRow {
    const char* name;
    Door door;
    Said refused;   // for a pipe, a device, a folder
    Said tooLarge;  // for a file past the limit of what the door reads
};

const std::vector<DoorRow>& Doors() {
    static const std::vector<DoorRow> doors = {
        {"mirvol-check",
         [](const std::string& file) {
             const check::Report report = check::CheckScenario(file);
             std::string text;
             for (const check::Diagnostic& d : report.diagnostics) text += check::FormatDiagnostic(d) + "\n";
             return Said{!report.ran ? 2 : report.HasErrors() ? 1 : 0, text};
         },
         {2, "ошибка: не открыть файл"},
         {2, "ошибка: не открыть файл"}},
        {"--check",
         [](const std::string& file) {
             std::ostringstream out;
             const int failed = CheckWalkthroughs({file}, out);
             return Said{failed == 0 ? 0 : 1, out.str()};
         },
         {1, "не открыть файл прохождения"},
         {1, "не открыть файл прохождения"}},
        {"--coverage",
         [](const std::string& file) {
             std::ostringstream out;
             const int status = ReportCoverage({file}, out);
             return Said{status, out.str()};
         },
         {1, "Прохождения с ошибками: 1"},
         {1, "Прохождения с ошибками: 1"}},
        {":run",
         [](const std::string& file) { return Said{0, Play({":run " + file})}; },
         {0, "Не открыть файл"},
         {0, "Нет локаций"}},
        {"an include",
         [](const std::string& file) {
             std::ofstream("including.scn", std::ios::binary) << "#a\r\n^" << file << "\r\n";
             const Said said{0, Play({":run including.scn"})};
             fs::remove("including.scn");
             return said;
         },
         {0, "Не могу загрузить библиотеку"},
         {0, "Сценарий длиннее"}},  // read only as far as the game's text holds
        {":load",
         [](const std::string& file) { return Said{0, Play({":run game.scn", ":load " + file})}; },
         {0, "Не удалось прочитать файл сохранения."},
         {0, "Не удалось прочитать файл сохранения."}},
        {":encode",
         [](const std::string& file) { return Said{0, Play({":encode " + file + " out.scc"})}; },
         {0, "Не открыть файл"},
         {0, "Нет локаций"}},
        {"--export-html",
         [](const std::string& file) {
             const WebExport page = ExportWebPage(file, "player.html", "out.html");
             return Said{page.written ? 0 : 1, Utf8FromWin(page.error)};
         },
         {1, "Не открыть файл"},
         {1, "Нет локаций"}},
    };
    return doors;
}

struct Input {
    const char* name;
    std::function<std::string()> make;  // makes the input; answers its name
    bool tooLarge;                      // a regular file, only too large
};

const std::vector<Input>& Inputs() {
    static const std::vector<Input> inputs = {
        {"pipe", [] { testing::MakeFifo("pipe"); return std::string("pipe"); }, false},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "zero"); return std::string("zero"); }, false},
        {"/dev/urandom", [] { return std::string("/dev/urandom"); }, false},
        {"/dev/null", [] { return std::string("/dev/null"); }, false},
        {"folder", [] { fs::create_directory("folder"); return std::string("folder"); }, false},
        {"3 GB sparse file",
         [] {
             std::ofstream big("big", std::ios::binary);
             big.seekp(3LL << 30);
             big.put('\0');
             return std::string("big");
         },
         true},
    };
    return inputs;
}

class DoorTest : public EngineTest {};

TEST_F(DoorTest, EveryDoorRefusesAtOnceAndWritesNothing) {
    WriteScenario("game.scn", "#зал\n ИМЯ \"зал\"\n");
    WriteBytes("player.html", "<html>@MIRVOL_GAME@</html>");
    std::vector<std::string> names;
    for (const Input& input : Inputs()) names.push_back(input.make());
    const auto before = testing::FolderState(dir);
    for (const DoorRow& door : Doors()) {
        for (std::size_t i = 0; i < Inputs().size(); ++i) {
            const Input& input = Inputs()[i];
            SCOPED_TRACE(std::string(door.name) + " × " + input.name);
            const Said& expected = input.tooLarge ? door.tooLarge : door.refused;
            const auto start = std::chrono::steady_clock::now();
            const Said said = door.door(names[i]);
            EXPECT_LT(testing::MillisecondsSince(start), 100);
            EXPECT_EQ(said.status, expected.status);
            EXPECT_NE(said.text.find(expected.text), std::string::npos) << said.text;
            EXPECT_EQ(testing::FolderState(dir), before);
        }
    }
}

}  // namespace
}  // namespace mirvol
