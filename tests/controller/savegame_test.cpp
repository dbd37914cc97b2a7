// Saving and restoring a game, undo and restart, through the controller.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controller/controller.h"
#include "controller/savegame.h"
#include "engine/labels.h"
#include "engine/reader.h"
#include "scenario/file_write.h"
#include "tests/support/support.h"

namespace mirvol::testing {
namespace {

constexpr std::string_view kGame =
    "#зал\n"
    " СЕВЕР сад\n"
    " ВНИЗ продолжение \"part2.scn\"\n"
    "#сад\n"
    " ЮГ зал\n"
    " ВОСТОК финал\n"
    "#финал\n"
    " ВЫХОД\n"
    "$ключ\n"
    " РАСПОЛОЖЕНИЕ зал\n"
    " ПОДНИМАЕТСЯ\n"
    "$камень\n"
    " РАСПОЛОЖЕНИЕ сад\n"
    " ДЕЙСТВИЕ разбить\n"
    " ПРЕВРАЩАЕТСЯ осколки\n"
    " ИСЧЕЗАЕТ\n"
    "$осколки\n"
    " ПОДНИМАЕТСЯ\n";

constexpr std::string_view kPart2 =
    "#берег\n"
    " ВВЕРХ продолжение \"game.scn\"\n"
    " СЕВЕР утёс\n"
    "#утёс\n"
    " ЮГ берег\n"
    "$ракушка\n"
    " РАСПОЛОЖЕНИЕ берег\n"
    " ПОДНИМАЕТСЯ\n";

constexpr std::string_view kOther = "#поле\n$ключ\n РАСПОЛОЖЕНИЕ поле\n";

// The state a test compares: where the player is, in which file, and every
// item's place.
struct State {
    std::string file;
    std::string location;
    std::vector<std::string> places;
    int gameOver = 0;
    bool operator==(const State&) const = default;
};

State Now() {
    State s{std::filesystem::path(g.ScenarioFile).filename().string(),
            Utf8FromWin(g.CurrentLocation), {}, g.GameOver};
    for (int i = 0; i < kTableSlots && g.ItemTable[i].Name[0]; ++i)
        s.places.push_back(Utf8FromWin(g.ItemTable[i].Name) + "@" +
                           Utf8FromWin(g.ItemTable[i].Place));
    return s;
}

std::string ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveGameTest : public EngineTest {
public:
    GameController game{out};

protected:

    void SetUp() override {
        EngineTest::SetUp();
        WriteScenario("game.scn", kGame);
        WriteScenario("part2.scn", kPart2);
        WriteScenario("other.scn", kOther);
        ASSERT_TRUE(game.RunFromEditor("game.scn"));
    }

    void Play(const std::vector<std::string>& commands) {
        for (const std::string& c : commands) game.RunGame(WinFromUtf8(c));
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const ShownBox& b : out.boxes) texts.push_back(Utf8FromWin(b.text));
        return texts;
    }
};

struct RoundTrip {
    const char* id;
    std::vector<std::string> commands;  // played before the save
    State saved;
};

class SaveRoundTripTest : public SaveGameTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SaveRoundTripTest, LoadPutsBackTheSavedGame) {
    Play(GetParam().commands);
    ASSERT_EQ(Now(), GetParam().saved);
    ASSERT_TRUE(game.SaveGame("game.sav"));

    // Somewhere else entirely: back at the start, the key moved.
    ASSERT_TRUE(game.Restart());
    Play({"взять ключ", "север"});
    out.boxes.clear();
    ASSERT_TRUE(game.LoadGame("game.sav"));
    EXPECT_EQ(Now(), GetParam().saved);
    EXPECT_TRUE(out.boxes.empty());
    EXPECT_TRUE(out.windowShown);
    ASSERT_FALSE(out.Main().empty());
    std::string title = WinFromUtf8(GetParam().saved.location);
    ToUpper(title.data());
    EXPECT_EQ(out.Main().front(), title);  // the panes show the restored location
    // The game plays on from there, and the load itself can be undone.
    ASSERT_TRUE(game.Undo());
    EXPECT_EQ(Now().location, "сад");
}

const std::vector<std::string> kStartPlaces = {"ключ@зал", "камень@сад", "осколки@"};

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRoundTripTest,
    ::testing::Values(
        RoundTrip{"at_the_start", {}, {"game.scn", "зал", kStartPlaces, 0}},
        RoundTrip{"carried", {"взять ключ"}, {"game.scn", "зал", {"ключ@#inve", "камень@сад", "осколки@"}, 0}},
        RoundTrip{"dropped_elsewhere_destroyed_and_made",
                  {"взять ключ", "север", "бросить ключ", "разбить камень"},
                  {"game.scn", "сад", {"ключ@сад", "камень@#уничтожена", "осколки@сад"}, 0}},
        RoundTrip{"in_a_continuation",
                  {"вниз", "взять ракушка", "север"},
                  {"part2.scn", "утёс", {"ракушка@#inve"}, 0}},
        RoundTrip{"game_over", {"север", "восток"}, {"game.scn", "финал", kStartPlaces, 1}}),
    [](const auto& named) { return std::string(named.param.id); });

// A save is refused, with one box, and the game in progress stays as it is.
struct Refusal {
    const char* id;
    void (*spoil)(SaveGameTest&);  // what happens between the save and the load
    const char* box;
};

class RefusedLoadTest : public SaveGameTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedLoadTest, NothingChanges) {
    Play({"вниз", "взять ракушка"});
    ASSERT_TRUE(game.SaveGame("game.sav"));
    ASSERT_TRUE(game.Restart());
    Play({"взять ключ"});
    GetParam().spoil(*this);
    const State before = Now();
    const bool couldUndo = game.CanUndo();
    out.boxes.clear();
    EXPECT_FALSE(game.LoadGame("game.sav"));
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(GetParam().box, 0), 0u) << boxes[0];  // a file name may follow
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(game.CanUndo(), couldUndo);
    // The game goes on as before.
    out.boxes.clear();
    Play({"бросить ключ"});
    EXPECT_TRUE(out.boxes.empty());
}

// Changes the values of game.sav and writes them back with a right hash.
template <typename Edit>
void EditSave(Edit edit) {
    SavedGame s;
    ASSERT_TRUE(ParseSavedGame(ReadAll("game.sav"), s));
    edit(s);
    std::ofstream("game.sav", std::ios::binary) << FormatSavedGame(s);
}

void Rewrite(const std::string& name, std::string_view utf8) {
    std::ofstream(name, std::ios::binary) << WinToDos(WinText(utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLoadTest,
    ::testing::Values(
        Refusal{"other_scenario",
                [](SaveGameTest& test) { ASSERT_TRUE(test.game.RunFromEditor("other.scn")); },
                "Игра сохранена в другом сценарии: "},
        Refusal{"changed_scenario",
                [](SaveGameTest& test) {
                    Rewrite("game.scn", std::string(kGame) + "#чулан\n");
                    ASSERT_TRUE(test.game.Restart());
                },
                "Сценарий изменился после сохранения игры."},
        Refusal{"changed_continuation",
                [](SaveGameTest&) { Rewrite("part2.scn", std::string(kPart2) + "#пещера\n"); },
                "Файл продолжения изменился после сохранения игры: "},
        Refusal{"missing_continuation",
                [](SaveGameTest&) { std::filesystem::remove("part2.scn"); },
                "Файл продолжения изменился после сохранения игры: "},
        Refusal{"damaged",
                [](SaveGameTest&) {
                    std::string bytes = ReadAll("game.sav");
                    bytes[bytes.find("берег")] ^= 1;
                    std::ofstream("game.sav", std::ios::binary) << bytes;
                },
                "Файл сохранения повреждён или неполон."},
        Refusal{"truncated",
                [](SaveGameTest&) {
                    const std::string bytes = ReadAll("game.sav");
                    std::ofstream("game.sav", std::ios::binary) << bytes.substr(0, bytes.size() - 5);
                },
                "Файл сохранения повреждён или неполон."},
        Refusal{"empty", [](SaveGameTest&) { std::ofstream("game.sav", std::ios::binary); },
                "Файл сохранения повреждён или неполон."},
        Refusal{"missing", [](SaveGameTest&) { std::filesystem::remove("game.sav"); },
                "Не удалось прочитать файл сохранения."},
        // Saves edited with their hash made anew: states the game can never be in.
        Refusal{"place_no_line_names",
                [](SaveGameTest&) { EditSave([](SavedGame& s) { s.items[0].second = WinFromUtf8("нигде"); }); },
                "Файл сохранения повреждён или неполон."},
        Refusal{"place_at_a_line_end",
                [](SaveGameTest&) { EditSave([](SavedGame& s) { s.items[0].second = "\r\n"; }); },
                "Файл сохранения повреждён или неполон."},
        Refusal{"directives_not_the_files",
                [](SaveGameTest&) { EditSave([](SavedGame& s) { s.dropAllowed = false; }); },
                "Файл сохранения повреждён или неполон."},
        Refusal{"labels_that_do_not_fit",
                [](SaveGameTest&) {
                    SavedGame s;
                    ASSERT_TRUE(ParseSavedGame(ReadAll("game.sav"), s));
                    s.location = WinFromUtf8("пещера");
                    std::ofstream("game.sav", std::ios::binary) << FormatSavedGame(s);
                },
                "Файл сохранения повреждён или неполон."}),
    [](const auto& named) { return std::string(named.param.id); });

// The box texts that name a file end with its name.
TEST_F(SaveGameTest, RefusalsNameTheFile) {
    ASSERT_TRUE(game.SaveGame("game.sav"));
    ASSERT_TRUE(game.RunFromEditor("other.scn"));
    out.boxes.clear();
    EXPECT_FALSE(game.LoadGame("game.sav"));
    ASSERT_EQ(out.boxes.size(), 1u);
    EXPECT_EQ(std::filesystem::path(Utf8FromWin(out.boxes[0].text)).filename(), "game.scn");
}

// Any file name is one line of the file and comes back the same; a
// version 1 file, which wrote names as they were, still reads.
TEST(SaveFileFormatTest, AnyFileNameRoundTrips) {
    SavedGame s;
    s.scenarioFile = "/g/a\nb\\x41\r\x7f\xff.scn";
    s.playingFile = std::string("/g/\0z", 4);
    s.location = "a";
    const std::string bytes = FormatSavedGame(s);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 12);
    SavedGame back;
    ASSERT_TRUE(ParseSavedGame(bytes, back));
    EXPECT_EQ(back.scenarioFile, s.scenarioFile);
    EXPECT_EQ(back.playingFile, s.playingFile);

    s.scenarioFile = "/g/a\\b.scn";
    s.playingFile = "/g/c.scn";
    std::string old = FormatSavedGame(s);
    old.erase(old.rfind('\n', old.size() - 2) + 1);  // the hash line
    old.replace(old.find("\n2\n"), 3, "\n1\n");
    old.replace(old.find("a\\x5cb"), 6, "a\\b");
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashBytes(old)));
    ASSERT_TRUE(ParseSavedGame(old + hash + "\n", back));
    EXPECT_EQ(back.scenarioFile, "/g/a\\b.scn");
}

TEST(SaveFileFormatTest, RoundTripOfOddTexts) {
    SavedGame s;
    s.scenarioFile = "/игры/a b.scn";
    s.scenarioHash = 0x0123456789abcdefULL;
    s.playingFile = "/игры/c.scn";
    s.playingHash = ~0ULL;
    s.location = WinFromUtf8("зал\\1");
    s.gameOver = 1;
    s.helpAllowed = false;
    s.items = {{"a\x01", std::string("\x98")}, {WinFromUtf8("ёж"), ""}, {"x", "#inve"}};
    const std::string bytes = FormatSavedGame(s);
    EXPECT_EQ(bytes.find('\x01'), std::string::npos);
    SavedGame back;
    ASSERT_TRUE(ParseSavedGame(bytes, back));
    EXPECT_EQ(FormatSavedGame(back), bytes);
    EXPECT_EQ(back.items, s.items);
    EXPECT_EQ(back.location, s.location);
    EXPECT_EQ(back.gameOver, 1);
    EXPECT_FALSE(back.helpAllowed);
    EXPECT_TRUE(back.dropAllowed);
    // Every cut of the file is refused.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(ParseSavedGame(std::string_view(bytes).substr(0, n), back)) << n;
}

// A place that a line of the scenario names is one the game can produce.
TEST_F(SaveGameTest, PlacesTheScenarioNamesAreAccepted) {
    ASSERT_TRUE(game.SaveGame("game.sav"));
    EditSave([](SavedGame& s) {
        s.items[2].second = WinFromUtf8("сад");       // a location
        s.items[1].second = std::string(kDestroyedPlace);
        s.items[0].second = "";                         // nowhere, as "осколки" start
    });
    EXPECT_TRUE(game.LoadGame("game.sav"));
    EXPECT_EQ(Now().places, (std::vector<std::string>{"ключ@", "камень@#уничтожена", "осколки@сад"}));
}

// Never over a file the game is made of, by whatever name.
TEST_F(SaveGameTest, SaveRefusesTheGamesOwnFiles) {
    std::filesystem::create_symlink("part2.scn", "link.scn");
    const std::string game0 = ReadAll("game.scn");
    const std::string part2 = ReadAll("part2.scn");
    for (const char* name : {"game.scn", "./game.scn", "part2.scn", "link.scn"}) {
        out.boxes.clear();
        EXPECT_FALSE(game.SaveGame(name)) << name;
        ASSERT_EQ(Boxes().size(), 1u) << name;
        EXPECT_EQ(Boxes()[0], Utf8FromWin(kWriteGameFileText) + ": " + name);
    }
    EXPECT_EQ(ReadAll("game.scn"), game0);
    EXPECT_EQ(ReadAll("part2.scn"), part2);
    EXPECT_TRUE(std::filesystem::is_symlink("link.scn"));
}

TEST_F(SaveGameTest, SaveReplacesTheFileWholeAndRefusesAnUnwritableOne) {
    std::ofstream("game.sav") << "old";
    ASSERT_TRUE(game.SaveGame("game.sav"));
    EXPECT_NE(ReadAll("game.sav"), "old");
    out.boxes.clear();
    EXPECT_FALSE(game.SaveGame("no-such-folder/game.sav"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Не удалось записать файл сохранения."});
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++files;
    EXPECT_EQ(files, 4u);  // three scenarios and the save: no temporary left
}

// Undo walks back through every command that changed the game, in order,
// across moves, item rules, continuations, the end of the game and restarts.
TEST_F(SaveGameTest, UndoWalksBackEveryChange) {
    struct Step {
        const char* command;  // ":restart" restarts
        bool changes;
    };
    const Step steps[] = {
        {"взять ключ", true},     {"смотреть", false},       {"север", true},
        {"бросить ключ", true},   {"разбить камень", true},  {"юг", true},
        {"вниз", true},           {"взять ракушка", true},   {"инвентарь", false},
        {"вверх", true},          {":restart", true},        {"север", true},
        {"восток", true},
    };
    std::vector<State> states{Now()};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        if (std::string_view(s.command) == ":restart")
            ASSERT_TRUE(game.Restart());
        else
            game.RunGame(WinFromUtf8(s.command));
        if (s.changes) states.push_back(Now());
        else EXPECT_EQ(Now(), states.back());
    }
    ASSERT_EQ(Now().gameOver, 1);
    states.pop_back();
    while (!states.empty()) {
        SCOPED_TRACE(states.size());
        ASSERT_TRUE(game.Undo());
        EXPECT_EQ(Now(), states.back());
        EXPECT_TRUE(out.windowShown);
        states.pop_back();
    }
    out.boxes.clear();
    EXPECT_FALSE(game.Undo());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Отменять нечего."});
    // After undoing the continuation the first file plays again.
    out.boxes.clear();
    Play({"вниз", "север"});
    EXPECT_EQ(Now().location, "утёс");
    EXPECT_TRUE(out.boxes.empty());
}

TEST_F(SaveGameTest, UndoKeepsTheLastThousandAndANewGameForgetsThem) {
    for (int i = 0; i < 600; ++i) Play({"взять ключ", "бросить ключ"});
    int undone = 0;
    while (game.CanUndo() && game.Undo()) ++undone;
    EXPECT_EQ(undone, static_cast<int>(GameController::kUndoDepth));
    Play({"взять ключ"});
    ASSERT_TRUE(game.CanUndo());
    ASSERT_TRUE(game.RunFromEditor("other.scn"));
    EXPECT_FALSE(game.CanUndo());
}

TEST_F(SaveGameTest, RestartThatDoesNotLoadKeepsTheGame) {
    Play({"взять ключ"});
    const State before = Now();
    std::ofstream("game.scn", std::ios::binary | std::ios::trunc);  // no locations now
    out.boxes.clear();
    EXPECT_FALSE(game.Restart());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Нет локаций"});
    EXPECT_EQ(Now(), before);
    Play({"север"});
    EXPECT_EQ(Now().location, "сад");
}

// The lines a recording holds: the start, what was played, the final check.
TEST_F(SaveGameTest, RecordingWritesTheWalkthrough) {
    Play({"взять ключ"});
    ASSERT_TRUE(game.StartRecording("rec.walkthrough"));
    Play({"север"});
    ASSERT_TRUE(game.Undo());
    ASSERT_TRUE(game.SaveGame("x.sav"));
    game.StopRecording();
    Play({"юг"});
    EXPECT_EQ(ReadAll("rec.walkthrough"),
              ";; Мирвол: прохождение, записанное в игре\n"
              ":run game.scn\n"
              "взять ключ\n"
              "север\n"
              ":undo\n"
              ":save x.sav\n"
              ":expect location зал\n");
    EXPECT_FALSE(game.StartRecording("no-such-folder/rec.walkthrough"));
}

// A copy of the text run for the scenario it was made from (the editor runs
// a read-only or converted text from memory) is saved, recorded and loaded
// as that scenario: the copy's own name is written nowhere.
TEST_F(SaveGameTest, ACopyRunForTheScenarioIsSavedUnderItsName) {
    std::filesystem::create_directory("copy");
    WriteScenario("copy/game.scn", kGame);
    ASSERT_TRUE(game.RunAfresh("copy/game.scn", ".", "game.scn"));
    const std::string shown = AbsoluteName("game.scn");
    EXPECT_EQ(game.ShownScenarioFile(), shown);
    WriteScenario("game.scn", kOther);  // the file on disk is not what plays
    const std::string disk = ReadAll("game.scn");
    ASSERT_TRUE(game.StartRecording("rec.walkthrough"));
    Play({"взять ключ"});
    ASSERT_TRUE(game.SaveGame("game.sav"));
    const State atSave = Now();
    SavedGame saved;
    ASSERT_TRUE(ParseSavedGame(ReadAll("game.sav"), saved));
    EXPECT_EQ(saved.scenarioFile, shown);
    EXPECT_EQ(saved.playingFile, shown);
    EXPECT_EQ(ReadAll("game.sav").find("copy"), std::string::npos);
    // Loaded from a continuation: the copy is read again, not the disk file.
    Play({"вниз"});
    ASSERT_EQ(Now().file, "part2.scn");
    out.boxes.clear();
    ASSERT_TRUE(game.LoadGame("game.sav"));
    EXPECT_TRUE(out.boxes.empty());
    EXPECT_EQ(Now(), atSave);
    game.StopRecording();
    const std::string recorded = ReadAll("rec.walkthrough");
    EXPECT_NE(recorded.find("\n:run game.scn\n"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("copy"), std::string::npos) << recorded;
    // The scenario it stands for is a file of the game: never saved over.
    out.boxes.clear();
    EXPECT_FALSE(game.SaveGame("game.scn"));
    EXPECT_EQ(ReadAll("game.scn"), disk);
    // "Сыграть ещё раз" goes on as the same scenario; a new game is itself.
    ASSERT_TRUE(game.PlayAgain());
    EXPECT_EQ(game.ShownScenarioFile(), shown);
    ASSERT_TRUE(game.RunFromEditor("other.scn"));
    EXPECT_EQ(game.ShownScenarioFile(), AbsoluteName("other.scn"));
}

}  // namespace
}  // namespace mirvol::testing
