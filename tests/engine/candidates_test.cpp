// The commands worth trying in a state, made from the scenario's words.
#include "engine/candidates.h"

#include <string>
#include <vector>

#include "engine/commands.h"
#include "tests/support/support.h"

namespace mirvol::testing {
namespace {

constexpr std::string_view kGame =
    "#зал\n"
    " СЕВЕР сад\n"
    " ПЕРЕХОД дверь сад\n"
    " ВОСТОК сад СПРЯТАНО\n"
    "#сад\n"
    " ВЫХОД\n"
    "$лампа\n"
    " ИМЯ \"Старая лампа\"\n"
    " ИМЯ \"лампу\"\n"
    " РАСПОЛОЖЕНИЕ зал\n"
    " ПОДНИМАЕТСЯ\n"
    " ДЕЙСТВИЕ зажечь\n"
    "@осмотреться\n"
    " Комментарий\n"
    "  \"Тихо.\"\n"
    " Конец\n"
    "@крутить\n"
    " ДЕЙСТВИЕ предмет ИНВЕНТАРЬ\n"
    "@гром\n"
    " СОБЫТИЕ\n"
    "$нож\n"
    " РАСПОЛОЖЕНИЕ \"#inve\"\n";

using CandidatesTest = EngineTest;

std::vector<std::string> Commands(bool drops, CandidateWords* words = nullptr) {
    std::vector<Candidate> found;
    CandidateCommands(drops, found, words);
    std::vector<std::string> commands;
    for (const Candidate& c : found) commands.push_back(Utf8FromWin(c.command));
    return commands;
}

TEST_F(CandidatesTest, FromTheScenariosOwnWords) {
    ASSERT_TRUE(StartScenario(kGame));
    const char* const before = g.ScanPos;
    // Hidden ways are tried too; an action that never says "предмет" is
    // tried alone; an event action not at all; the lamp by its label.
    const std::vector<std::string> all = {
        "север", "восток", "дверь", "взять лампа", "осмотреть лампа", "бросить нож", "осмотреть нож",
        "осмотреться", "крутить", "крутить лампа", "крутить нож", "зажечь лампа"};
    EXPECT_EQ(Commands(true), all);
    std::vector<std::string> noDrops = all;
    noDrops.erase(noDrops.begin() + 5);
    EXPECT_EQ(Commands(false), noDrops);
    EXPECT_EQ(g.ScanPos, before);
    EXPECT_FALSE(AtFinalLocation());
    ExecuteCommand(WinFromUtf8("север").c_str());
    EXPECT_TRUE(AtFinalLocation());
}

// The words kept from one state serve the next: the same commands as read
// afresh, wherever the player is and whatever is at hand.
TEST_F(CandidatesTest, KeptWordsServeEveryState) {
    ASSERT_TRUE(StartScenario(kGame));
    CandidateWords words;
    for (const char* command : {"", "взять лампу", "бросить нож", "север"}) {
        SCOPED_TRACE(command);
        ExecuteCommand(WinFromUtf8(command).c_str());
        const char* const before = g.ScanPos;
        EXPECT_EQ(Commands(true, &words), Commands(true));
        EXPECT_EQ(g.ScanPos, before);
    }
}

}  // namespace
}  // namespace mirvol::testing
