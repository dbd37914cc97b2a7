// The game's state: snapshots, compact keys and the questions about it.
#include "engine/snapshot.h"

#include <set>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/loader.h"
#include "engine/recorder.h"
#include "tests/support/support.h"

namespace mirvol::testing {
namespace {

// Four items: ключ can be taken, and камень has a verb that turns it into осколки and destroys it.
// тень's place names no location. ВНИЗ from зал continues into part2.scn.
constexpr std::string_view kGame =
    "#зал\n"
    " СЕВЕР сад\n"
    " ВНИЗ продолжение \"part2.scn\"\n"
    "#сад\n"
    " ЮГ зал\n"
    "$ключ\n"
    " РАСПОЛОЖЕНИЕ зал\n"
    " ПОДНИМАЕТСЯ\n"
    "$камень\n"
    " РАСПОЛОЖЕНИЕ сад\n"
    " ДЕЙСТВИЕ разбить\n"
    " ПРЕВРАЩАЕТСЯ осколки\n"
    " ИСЧЕЗАЕТ\n"
    "$осколки\n"
    " ПОДНИМАЕТСЯ\n"
    "$тень\n"
    " РАСПОЛОЖЕНИЕ нигде\n";

// ВВЕРХ returns to game.scn. утёс's ЗАПАД needs "нечто", which is defined nowhere, so taking it
// raises a script error.
constexpr std::string_view kPart2 =
    "#берег\n"
    " ВВЕРХ продолжение \"game.scn\"\n"
    " СЕВЕР утёс\n"
    "#утёс\n"
    " ЮГ берег\n"
    " ЗАПАД берег НУЖНО нечто\n"
    "$ракушка\n"
    " РАСПОЛОЖЕНИЕ берег\n"
    " ПОДНИМАЕТСЯ\n";

class SnapshotTest : public EngineTest {
protected:
    // Commands are passed to the engine in cp1251.
    void Play(std::string_view utf8) { ExecuteCommand(WinFromUtf8(utf8).c_str()); }

    // The same StateKeys must be used across calls, because it keeps the files it has seen;
    // keys.Files() counts them below.
    std::string Key(StateKeys& keys) {
        std::string key;
        keys.Take(key);
        return key;
    }

    // Where everything is, read through the queries.
    std::string Describe() {
        // Builds a one-line fingerprint from the queries: file name without directory, location, "
        // конец" when the game is over, then item@place for every item of the loaded file.
        std::string s = std::filesystem::path(PlayingFile()).filename().string() + " " +
                        Utf8FromWin(std::string(PlayerLocation())) + (g.GameOver ? " конец" : "");
        for (int i = 0; i < ItemCount(); ++i)
            s += " " + Utf8FromWin(g.ItemTable[i].Name) + "@" + Utf8FromWin(std::string(ItemPlace(i)));
        return s;
    }
};

// After "взять ключ", item 0 is the only one carried, and the player is in slot 0, зал. тень's
// place comes back as the word written, "нигде", though no such location exists.
TEST_F(SnapshotTest, QueriesAnswerWhereEverythingIs) {
    ASSERT_TRUE(StartScenario(kGame));
    Play("взять ключ");
    EXPECT_EQ(ItemCount(), 4);
    EXPECT_EQ(Utf8FromWin(std::string(PlayerLocation())), "зал");
    EXPECT_EQ(PlayerLocationSlot(), 0);
    EXPECT_TRUE(IsCarried(0));
    EXPECT_EQ(CarriedItems(), std::vector<int>{0});
    EXPECT_EQ(Utf8FromWin(std::string(ItemPlace(1))), "сад");
    EXPECT_EQ(Utf8FromWin(std::string(ItemPlace(3))), "нигде");
    EXPECT_EQ(PlayingFile(), "game.scn");
}

// The snapshot is taken at the start. Each of the six commands, including "вниз" loading
// part2.scn, must leave that state. PutBack must restore the file, the location and every item,
// and "север" afterwards must still follow game.scn's exits.
TEST_F(SnapshotTest, PutBackUndoesMovesTakesTransformsAndContinuations) {
    WriteScenario("part2.scn", kPart2);
    ASSERT_TRUE(StartScenario(kGame));
    const std::string start = Describe();
    GameSnapshot before;
    TakeSnapshot(before);
    EXPECT_TRUE(InState(before));

    for (const char* command : {"взять ключ", "север", "разбить камень", "юг", "вниз", "взять ракушка"}) {
        Play(command);
        EXPECT_FALSE(InState(before)) << command;
    }
    // Only part2.scn's items are listed now, with ракушка carried.
    EXPECT_EQ(Describe(), "part2.scn берег ракушка@#inve");

    PutBack(before);
    EXPECT_TRUE(InState(before));
    EXPECT_EQ(Describe(), start);
    Play("север");
    EXPECT_EQ(Utf8FromWin(std::string(PlayerLocation())), "сад");
}

// Another game loaded and played while one is set aside speaks to its own
// display and leaves the first as it was.
TEST_F(SnapshotTest, GameSetAsideComesBackUntouched) {
    WriteScenario("part2.scn", kPart2);
    ASSERT_TRUE(StartScenario(kGame));
    Play("взять ключ");
    const std::string before = Describe();
    const char* const resting = g.ScanPos;
    const std::size_t printed = out.boxes.size();
    RecordingDisplay other;
    {
        const GameAside aside(other);
        EXPECT_EQ(g.Out, &other);
        ASSERT_TRUE(LoadScenario("part2.scn"));
        // The failing load adds one box to `other`, which the next check counts.
        EXPECT_FALSE(LoadScenario("none.scn"));
        EXPECT_EQ(other.boxes.size(), 1u) << "the failure went to the display given";
    }
    EXPECT_EQ(g.Out, &out);
    EXPECT_EQ(out.boxes.size(), printed);
    EXPECT_EQ(Describe(), before);
    EXPECT_EQ(g.ScanPos, resting);
    Play("север");
    EXPECT_EQ(Utf8FromWin(std::string(PlayerLocation())), "сад");
}

// Ten states are recorded along one path through both files. All ten keys differ, two files are
// counted, and each key is at most seven bytes.
TEST_F(SnapshotTest, KeysTellStatesApartAndPutThemBack) {
    WriteScenario("part2.scn", kPart2);
    ASSERT_TRUE(StartScenario(kGame));
    StateKeys keys;
    std::vector<std::string> seen{Key(keys)};
    std::vector<std::string> described{Describe()};
    for (const char* command : {"взять ключ", "север", "разбить камень", "взять осколки", "юг", "вниз",
                                "взять ракушка", "север", "выход"}) {
        Play(command);
        seen.push_back(Key(keys));
        described.push_back(Describe());
    }
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size());
    EXPECT_EQ(keys.Files(), 2);
    for (const std::string& key : seen) EXPECT_LE(key.size(), 3u + 4u);

    // Each key puts its own state back, in any order, across the files.
    for (std::size_t i : {4u, 8u, 0u, 9u, 2u, 6u}) {
        keys.PutBack(seen[i]);
        EXPECT_EQ(Describe(), described[i]) << i;
        EXPECT_EQ(Key(keys), seen[i]) << i;
    }
    // A state put back plays on as the original did.
    keys.PutBack(seen[0]);
    Play("север");
    Play("юг");
    Play("вниз");
    EXPECT_EQ(Utf8FromWin(std::string(PlayerLocation())), "берег");
    // Taking the continuation again loads its file afresh: the same file.
    keys.PutBack(seen[1]);
    Play("вниз");
    EXPECT_EQ(Describe(), "part2.scn берег ракушка@берег");
    EXPECT_EQ(Key(keys), seen[6]);
    EXPECT_EQ(keys.Files(), 2);
}

TEST_F(SnapshotTest, AnErrorAfterPuttingBackAnotherFileIsPlacedInThatFile) {
    WriteScenario("part2.scn", kPart2);
    ASSERT_TRUE(StartScenario(kGame));
    Play("вниз");
    Play("север");
    GameSnapshot cliff;
    TakeSnapshot(cliff);
    StateKeys keys;
    const std::string onCliff = Key(keys);
    Play("юг");
    Play("вверх");
    ASSERT_EQ(std::filesystem::path(PlayingFile()).filename(), "game.scn");
    const std::string inPartOne = Key(keys);

    for (int way = 0; way < 2; ++way) {
        if (way == 0)
            PutBack(cliff);
        else
            keys.PutBack(onCliff);
        // Clears the place from any earlier error, so the check below sees only this error's
        // place.
        ForgetErrorPlace();
        EXPECT_THROW(Play("запад"), ScriptFailure) << way;
        ASSERT_TRUE(g.LastErrorPlace) << way;
        EXPECT_EQ(std::filesystem::path(g.LastErrorPlace->file).filename(), "part2.scn") << way;
        // Returns to game.scn before the next round, so each way restores from the other file.
        keys.PutBack(inPartOne);
    }
}

}  // namespace
}  // namespace mirvol::testing
