// The commands worth trying in a state, made from the scenario's words.
#include "engine/candidates.h"

#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/commands.h"
#include "engine/reader.h"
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

std::vector<std::string> Commands(bool drops, CandidateWords* words = nullptr, bool everyObject = false) {
    std::vector<Candidate> found;
    CandidateCommands(drops, found, words, everyObject);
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

// What a run can do with the word typed after the verb, read from the
// action's entry: only the token after "нужно", "ненужно", "действие" or
// "превращается" is read as an item, wherever it stands (also on a line of
// a text block), and an action named hands the word on.
TEST_F(CandidatesTest, WhatTheObjectWordCanChange) {
    const struct {
        const char* id;
        const char* entry;
        ObjectUse use;
    } cases[] = {
        {"no object word", " Комментарий\n  \"Тихо.\"\n Конец\n", ObjectUse::kNone},
        {"shown in a text", " Описание\n  \"Вы крутите \" предмет \".\"\n Конец\n", ObjectUse::kTextOnly},
        {"a qualifier, not an item", " НУЖНО лампа предмет\n", ObjectUse::kTextOnly},
        {"a requirement", " НУЖНО предмет ИНВЕНТАРЬ\n", ObjectUse::kPlayed},
        {"a prohibition", " НЕНУЖНО предмет ЗДЕСЬ\n", ObjectUse::kPlayed},
        {"an effect", " ДЕЙСТВИЕ предмет ИСЧЕЗАЕТ\n", ObjectUse::kPlayed},
        {"a transform's target", " ДЕЙСТВИЕ лампа ПРЕВРАЩАЕТСЯ предмет\n", ObjectUse::kPlayed},
        {"a requirement on a line of a text block", " Описание\n  НУЖНО предмет\n Конец\n", ObjectUse::kPlayed},
        {"another action run", " ДЕЙСТВИЕ другое\n Описание\n  предмет\n Конец\n", ObjectUse::kPlayed},
        {"another action as an alternative", " НУЖНО лампа ИНАЧЕ другое\n", ObjectUse::kPlayed},
        {"an unclosed quote", " Описание\n  предмет \"Ой\n", ObjectUse::kPlayed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(StartScenario(std::string("#зал\n$лампа\n РАСПОЛОЖЕНИЕ зал\n@другое\n@крутить\n") + c.entry));
        const char* const before = g.ScanPos;
        const Token token = g.CurrentToken;
        EXPECT_EQ(ObjectWordUse(g.ActionTable[FindAction(WinFromUtf8("крутить").c_str()) - 1].Body), c.use);
        EXPECT_EQ(g.ScanPos, before);
        EXPECT_STREQ(g.CurrentToken.Text, token.Text);
    }
}

// An action whose word is only shown is tried alone and with the item of
// the longest word at hand; asked for every object, with each of them.
TEST_F(CandidatesTest, AWordOnlyShownIsTriedWithOneItem) {
    ASSERT_TRUE(StartScenario("#зал\n"
                              "$нож\n РАСПОЛОЖЕНИЕ зал\n"
                              "$фонарь\n РАСПОЛОЖЕНИЕ зал\n"
                              "$ключ\n РАСПОЛОЖЕНИЕ зал\n"
                              "@крутить\n Описание\n  \"Вы крутите \" предмет \".\"\n Конец\n"));
    const auto turns = [](const std::vector<std::string>& commands) {
        std::vector<std::string> kept;
        for (const std::string& c : commands)
            if (c.rfind("крутить", 0) == 0) kept.push_back(c);
        return kept;
    };
    EXPECT_EQ(turns(Commands(false)), (std::vector<std::string>{"крутить", "крутить фонарь"}));
    EXPECT_EQ(turns(Commands(false, nullptr, true)),
              (std::vector<std::string>{"крутить", "крутить нож", "крутить фонарь", "крутить ключ"}));
}

}  // namespace
}  // namespace mirvol::testing
