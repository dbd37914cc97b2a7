// Hostile inputs through the loader and the command loop: each ends at
// once with its message and leaves the files on disk as they were.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/includes.h"
#include "engine/loader.h"
#include "engine/output.h"
#include "engine/state.h"
#include "tests/support/hostile.h"
#include "tests/support/play_support.h"

using namespace mirvol;
using namespace mirvol::testing;

namespace {

// A scenario that continues the game in `target` when the player goes north
// ("СЕВЕР продолжение" and the quoted name).
void WriteContinuation(const std::string& scenario, const std::string& target) {
    WriteRaw(scenario, kRoom + " \x91\x85\x82\x85\x90 \xaf\xe0\xae\xa4\xae\xab\xa6\xa5\xad\xa8\xa5 \"" +
                           target + "\"\r\n");
}

struct HostileCase {
    const char* id;
    std::function<void()> write;  // the files, in the working folder
    const char* scenario;         // loaded first
    const char* command;          // then typed, when there is one
    std::vector<std::string> boxes;
};

const std::string kLongName = std::string(127, 'n');

const HostileCase kCases[] = {
    {"pipe as the scenario", [] { MakeFifo("pipe.scn"); }, "pipe.scn", nullptr,
     {"Error: Error Loading"}},
    {"folder as the scenario", [] { std::filesystem::create_directory("folder.scn"); },
     "folder.scn", nullptr, {"Error: Error Loading"}},
    {"device as the scenario", [] {}, "/dev/null", nullptr, {"Error: Error Loading"}},
    {"pipe as an include",
     [] {
         MakeFifo("pipe");
         WriteRaw("main.scn", kRoom + "^pipe\r\n");
     },
     "main.scn", nullptr, {"ERROR: Не могу загрузить библиотеку"}},
    {"include fan-out", [] { WriteFanOut("main.scn"); }, "main.scn", nullptr,
     {"ERROR: Не могу загрузить библиотеку"}},
    {"include amplification is cut at the text's end", [] { WriteAmplification("main.scn"); },
     "main.scn", nullptr, {"Warning: Сценарий длиннее 99999 знаков: с этого места не прочитано 141 знаков"}},
    {"continuation to a pipe",
     [] {
         MakeFifo("pipe.scn");
         WriteContinuation("main.scn", "pipe.scn");
     },
     "main.scn", "север", {"ERROR: Файл не найден"}},
    {"continuation to a folder",
     [] {
         std::filesystem::create_directory("next.scn");
         WriteContinuation("main.scn", "next.scn");
     },
     "main.scn", "север", {"ERROR: Файл не найден"}},
    {"continuation to a device", [] { WriteContinuation("main.scn", "/dev/null"); }, "main.scn",
     "север", {"ERROR: Файл не найден"}},
    {"continuation name cut to another file's",
     [] {
         WriteRaw(kLongName, kRoom);
         WriteContinuation("main.scn", kLongName + "xyz");
     },
     "main.scn", "север", {"ERROR: Файл не найден"}},
    {"output fan-out", [] { WriteOutputFanOut("main.scn"); }, "main.scn", "a0",
     {"ERROR: Уровень вложенности GOSUB слишком велик"}},
};

class HostileTest : public PlayTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileTest, EndsAtOnceWithItsMessage) {
    const HostileCase& c = GetParam();
    c.write();
    const auto before = FolderState(dir);
    const auto start = std::chrono::steady_clock::now();
    try {
        if (StartGame(c.scenario) && c.command) {
            ShowLocation();
            Type(c.command);
        }
    } catch (const ScriptFailure&) {
    }
    EXPECT_LT(MillisecondsSince(start), 5000);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_LE(out.Main().size(), static_cast<size_t>(kMaxPrintedLines) + 10);
    EXPECT_EQ(FolderState(dir), before);
}

// The case's id with every character that is no letter or digit made '_'.
std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info) {
    std::string name = info.param.id;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileTest, ::testing::ValuesIn(kCases), CaseName);

class BigIncludeTest : public PlayTest {};

// Includes that hold more than the text keeps play its first 99,999
// characters, and the game says where the rest was left out.
TEST_F(BigIncludeTest, CutAndSaid) {
    WriteAmplification("main.scn");
    ASSERT_TRUE(StartGame("main.scn"));
    EXPECT_EQ(std::strlen(g.ScenarioText.get()), static_cast<size_t>(kMaxTextChars));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Warning: Сценарий длиннее 99999 знаков", 0), 0u);
    ASSERT_TRUE(g.Sources.cut);
    EXPECT_EQ(g.Sources.cut->place.file, "leaf");
}

}  // namespace
