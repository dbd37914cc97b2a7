// Limits that hold by construction: over-long texts stay in their fixed
// fields, runs that never end are stopped by a script error, and files that
// are no scenario give a clear message, after which the next game plays.
//
// The fields are checked for what the player sees; the sanitizer build
// checks that nothing is written past them on the way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/codepage.h"
#include "engine/errors.h"
#include "engine/loader.h"
#include "engine/state.h"
#include "tests/support/play_support.h"

using namespace mirvol;
using mirvol::testing::Encoded;
using mirvol::testing::PlayTest;
using mirvol::testing::WinText;

namespace {

using Lines = std::vector<std::string>;

std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

class LimitsTest : public PlayTest {
protected:
    // Every fixed field still ends inside itself.
    void ExpectFieldsWhole() {
        EXPECT_LT(::strnlen(g.CurrentToken.Text, kTokenSize), static_cast<size_t>(kTokenSize));
        EXPECT_LT(::strnlen(g.CurrentLocation, kLocationSize), static_cast<size_t>(kLocationSize));
        for (int i = 0; i < kTableSlots; ++i) {
            EXPECT_LT(::strnlen(g.LocationTable[i].Name, kLabelSize), static_cast<size_t>(kLabelSize));
            EXPECT_LT(::strnlen(g.ItemTable[i].Place, kLabelSize), static_cast<size_t>(kLabelSize));
        }
    }
};

// A long label: a location label longer than every field, and an item lying
// there.  The player sees the item and can walk out and back in.
TEST_F(LimitsTest, LocationLabelsLongerThanTheirFields) {
    struct Case {
        const char* id;
        int letters;
    };
    const Case cases[] = {{"longer than a label", 40}, {"longer than CurrentLocation", 70},
                          {"longer than a token", 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string label = Repeat("д", c.letters);
        Start("#" + label + "\n восток сад\n#сад\n запад " + label + "\n$нож\n расположение " +
              label + "\n");
        ExpectFieldsWhole();
        EXPECT_EQ(Sight(), (Lines{"ЧТО МЫ ВИДИМ", "нож"}));
        Type("восток");
        Type("запад");
        EXPECT_EQ(Sight(), (Lines{"ЧТО МЫ ВИДИМ", "нож"}));
        EXPECT_TRUE(Resting());
        ReleaseScenarioText();
    }
}

// Words typed or written longer than the holders that receive them.
TEST_F(LimitsTest, LongWordsAndLinesInCommands) {
    const std::string words = Repeat(" слово", 60);  // 360 characters
    Start("#зал\n"
          "$нож\n расположение зал\n действие " + Repeat("р", 70) + "\n"
          " комментарий\n  \"Режет.\"\n конец\n"
          "@эхо\n описание\n  \"Эхо: \" предмет\n конец\n"
          "@зов\n действие эхо" + words + "\n"
          "@проверка\n нужно нож инвентарь иначе эхо" + words + "\n");
    struct Case {
        const char* id;
        std::string command;
        Lines main;
    };
    const Case cases[] = {
        {"a nested run's command text", "зов", {"Эхо: слово"}},
        {"an alternative's command text", "проверка", {"Эхо: слово"}},
        {"a verb longer than its holder", Repeat("р", 70) + " нож", {}},
        {"a word longer than any field", "взять " + Repeat("ж", 5000), {"Чего-то не хватает."}},
        {"a thousand words nobody takes", Repeat("ы ", 1000), {"Я вас не понял."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        out.ClearPanes();
        Type(c.command);
        if (!c.main.empty()) {
            EXPECT_EQ(Main(), c.main);
        }
        EXPECT_EQ(g.RunDepth, 0);
        EXPECT_TRUE(Resting());
        ExpectFieldsWhole();
    }
}

// Runs that lead back into themselves, by every way a run starts another.
TEST_F(LimitsTest, EndlessRunsEndWithAScriptError) {
    struct Case {
        const char* id;
        const char* scenario;
        const char* command;
    };
    const Case cases[] = {
        {"an event that runs itself", "#зал\n север сад\n#сад\n событие петля\n@петля\n действие петля\n",
         "север"},
        {"an alternative that leads back",
         "#зал\n$нож\n@а\n действие б\n@б\n нужно нож инвентарь иначе а\n", "а"},
        {"two events running each other",
         "#зал\n север сад\n#сад\n событие а\n@а\n событие\n действие б\n@б\n действие а\n",
         "север"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        out.boxes.clear();
        Start(c.scenario);
        try {
            Type(c.command);
            ADD_FAILURE() << "no script error";
        } catch (const ScriptFailure& e) {
            EXPECT_EQ(e.code(), err::NestingTooDeep);
        }
        EXPECT_EQ(Boxes(), (Lines{"ERROR: Уровень вложенности GOSUB слишком велик"}));
        EXPECT_EQ(g.RunDepth, 0);
        EXPECT_TRUE(Resting());
        ReleaseScenarioText();
    }
}

// Files that are no scenario: a clear message, no game, and the next game
// starts normally.
TEST_F(LimitsTest, FilesThatAreNoScenario) {
    WriteScenario("good.scn", "#зал\n");
    WriteBytes("huge.scn", WinToDos(WinText("#зал\n")) + std::string(16 << 20, 'x'));
    const std::string encodedGame = WinToDos(WinText("#сад\n  \"Темно\"\n"));
    auto encodedPrefix = [&](size_t n) { return Encoded(encodedGame.substr(0, n)); };
    WriteBytes("header.scc", encodedPrefix(0));
    WriteBytes("in-label.scc", encodedPrefix(3));        // "#са"
    WriteBytes("in-line-end.scc", encodedPrefix(5));     // "#сад" and a lone CR
    WriteBytes("in-quote.scc", encodedPrefix(12));       // the quoted line unclosed

    struct Case {
        const char* id;
        std::string file;
        Lines boxes;        // empty: the game starts
        bool scriptError;
        const char* location;  // where a started game stands
    };
    const Case cases[] = {
        {"a file of sixteen megabytes", "huge.scn",
         {"Warning: Сценарий длиннее 99999 знаков: с этого места не прочитано 16677223 знаков"}, false, "зал"},
        {"a path through a file", "good.scn/inner.scn", {"Error: Error Loading"}, false, ""},
        {"a file that opens but cannot be read", "/proc/self/mem", {"Error: Error Loading"}, false, ""},
        {"an encoded file of its header alone", "header.scc", {"Error: Нет локаций"}, false, ""},
        {"an encoded file cut in a label", "in-label.scc", {}, false, "са"},
        {"an encoded file cut in a line end", "in-line-end.scc", {}, false, "сад"},
        {"an encoded file cut in a quoted text", "in-quote.scc", {"ERROR: Непарные кавычки"}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        out.boxes.clear();
        bool started = false;
        if (c.scriptError) {
            EXPECT_THROW(StartGame(c.file.c_str()), ScriptFailure);
        } else {
            started = StartGame(c.file.c_str());
        }
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(started, c.location[0] != '\0');
        EXPECT_EQ(HasScenarioText(), started);
        if (started) {
            EXPECT_LE(std::strlen(g.ScenarioText.get()), static_cast<size_t>(kMaxTextChars));
            ShowLocation();
            EXPECT_EQ(Location(), c.location);
        }
        ReleaseScenarioText();
        Start("#зал\n");
        EXPECT_EQ(Location(), "зал");
        ReleaseScenarioText();
    }
}

// Only where the tests do not run as root: root reads any file.
TEST_F(LimitsTest, FileWithoutReadPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may read every file";
    WriteScenario("locked.scn", "#зал\n");
    ASSERT_EQ(::chmod("locked.scn", 0), 0);
    EXPECT_FALSE(StartGame("locked.scn"));
    EXPECT_EQ(Boxes(), (Lines{"Error: Error Loading"}));
    EXPECT_FALSE(HasScenarioText());
}

}  // namespace
