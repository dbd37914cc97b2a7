// One reachability: the checker's warnings of unreachable locations, the map
// of the saved scenario and the map of the same text not yet saved (as the
// editor draws it) name the same locations.  mirvol-check --map writes that
// map as SVG.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "check/world.h"
#include "scenario/map_drawing.h"
#include "scenario/scenario_file.h"
#include "scenario/unicode.h"
#include "scenario/world_map.h"
#include "tests/check/folder.h"
#include "tests/support/files.h"

namespace mirvol::check {
namespace {

// The labels the checker warns of, in the order of the warnings.
std::vector<std::string> Warned(const Report& report) {
    static const std::string kBefore = "локация «#", kAfter = "» недостижима";
    std::vector<std::string> labels;
    for (const Diagnostic& d : report.diagnostics) {
        const std::size_t from = d.text.find(kBefore), to = d.text.find(kAfter);
        if (d.severity == Severity::Warning && from == 0 && to != std::string::npos)
            labels.push_back(d.text.substr(kBefore.size(), to - kBefore.size()));
    }
    return labels;
}

std::vector<std::string> Unreachable(const WorldMap& map) {
    std::vector<std::string> labels;
    for (const MapNode& node : map.nodes)
        if (!node.reachable) labels.push_back(Utf8FromWin(node.label));
    return labels;
}

struct WorldCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, UTF-8 text; s.scn is the scenario
    std::vector<std::string> warned;  // every unreachable location the checker names, and the map shows
};

void PrintTo(const WorldCase& c, std::ostream* out) { *out << c.name; }

class Agreement : public CheckerTest, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(Agreement, MapAndWarningsNameTheSameLocations) {
    const WorldCase& c = GetParam();
    for (const auto& [name, text] : c.files) Write(name, testing::ScenarioBytes(text));
    const Report report = CheckScenario("s.scn");
    ASSERT_TRUE(report.ran);
    EXPECT_EQ(Warned(report), c.warned);

    EXPECT_EQ(Unreachable(MapOfWorld(report.graph)), c.warned);

    std::vector<std::string> lines;
    ASSERT_TRUE(ReadScenarioLines("s.scn", lines));
    EXPECT_EQ(Unreachable(MapOfWorld(TextWorld(lines))), c.warned);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, Agreement,
    ::testing::Values(
        WorldCase{"OneWayDoor",
                  {{"s.scn", "#холл\n СЕВЕР зал\n#зал\n#сад\n ЮГ холл\n"}},
                  {"сад"}},
        WorldCase{"LockedDoorAndItsOtherwise",
                  {{"s.scn", "#холл\n СЕВЕР зал НУЖНО ключ ИНАЧЕ сад\n#зал\n#сад\n$ключ\n"
                             " РАСПОЛОЖЕНИЕ сад\n"}},
                  {}},
        // An action never moves the player: naming a location only ends it.
        WorldCase{"ActionNamesALocation",
                  {{"s.scn", "#холл\n#зал\n@идти\n ДЕЙСТВИЕ зал\n"}},
                  {"зал"}},
        // An item's rule moves the player, once the item can be had.
        WorldCase{"ItemRuleMoves",
                  {{"s.scn", "#холл\n#зал\n$лампа\n РАСПОЛОЖЕНИЕ холл\n ДЕЙСТВИЕ тереть\n"
                             " ПЕРЕХОД зал\n"}},
                  {}},
        WorldCase{"ItemRuleOfAnItemNeverHad",
                  {{"s.scn", "#a\n#b\n СЕВЕР c\n#c\n#d\n$ключ\n ПЕРЕХОД b\n"}},
                  {"b", "c", "d"}},
        // The game takes the first line of a direction that leads somewhere.
        WorldCase{"SecondLineOfADirection",
                  {{"s.scn", "#a\n СЕВЕР b\n СЕВЕР c\n#b\n#c\n"}},
                  {"c"}},
        // Locations of an included file are on the map as in the game.
        WorldCase{"ThroughAnInclude",
                  {{"s.scn", "#a\n СЕВЕР b\n^part.scn\n#d\n#e\n"},
                   {"part.scn", "#b\n ВОСТОК d\n#c\n"}},
                  {"c", "e"}},
        // A continuation leads out of the scenario; what it holds is a game
        // of its own, with its own start.
        WorldCase{"Continuation",
                  {{"s.scn", "#a\n СЕВЕР ПРОДОЛЖЕНИЕ \"два.scn\"\n#b\n"}, {"два.scn", "#x\n"}},
                  {"b"}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- The map's ways: each as the game takes it ----

std::string Describe(const WorldMap& map, const MapEdge& e) {
    std::string s = e.from >= 0 ? Utf8FromWin(map.nodes[static_cast<std::size_t>(e.from)].label)
                                : "$" + Utf8FromWin(e.item);
    s += " -> ";
    s += e.to >= 0 ? Utf8FromWin(map.nodes[static_cast<std::size_t>(e.to)].label)
                   : "[" + Utf8FromWin(e.file) + "]";
    if (!e.caption.empty()) s += " " + Utf8FromWin(e.caption);
    if (!e.needed.empty()) s += " нужно " + Utf8FromWin(e.needed);
    if (e.passage) s += " переход";
    if (e.otherwise) s += " иначе";
    if (e.hidden) s += " спрятано";
    return s;
}

struct MapCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, UTF-8 text; s.scn is drawn
    std::vector<std::string> edges;                          // as Describe gives them
};

class MapWays : public CheckerTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapWays, AsTheGameTakesThem) {
    const MapCase& c = GetParam();
    for (const auto& [name, text] : c.files) Write(name, testing::ScenarioBytes(text));
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadScenarioLines("s.scn", lines));
    const WorldMap map = MapOfWorld(TextWorld(lines));
    std::vector<std::string> edges;
    for (const MapEdge& e : map.edges) edges.push_back(Describe(map, e));
    EXPECT_EQ(edges, c.edges);
    ASSERT_FALSE(map.nodes.empty());
    EXPECT_TRUE(map.nodes[0].start);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, MapWays,
    ::testing::Values(
        MapCase{"OpenAndLocked",
                {{"s.scn", "#холл\n ИМЯ \"Холл\"\n СЕВЕР зал\n ЮГ сад НУЖНО ключ\n#зал\n юг холл\n"
                           "#сад\n выход\n$ключ\n"}},
                {"холл -> зал север", "холл -> сад юг нужно ключ", "зал -> холл юг"}},
        MapCase{"OtherwiseAndHidden",
                {{"s.scn", "#a\n во b нужно ключ иначе c\n за c спрятано\n#b\n#c\n$ключ\n"}},
                {"a -> c во иначе", "a -> b во нужно ключ", "a -> c за спрятано"}},
        MapCase{"FirstLineOfADirectionCounts",
                {{"s.scn", "#a\n север нигде\n север b\n север c\n#b\n#c\n"}},
                {"a -> b север"}},
        MapCase{"PassagesAndContinuation",
                {{"s.scn", "#a\n переход дверь b\n переход окно продолжение \"два.scn\"\n#b\n"},
                 {"два.scn", "#x\n"}},
                {"a -> b дверь переход", "a -> [два.scn] окно переход"}},
        MapCase{"ItemRulesMoveThePlayer",
                {{"s.scn", "#a\n#b\n север c\n#c\n#d\n$ключ\n переход b\n переход d\n"}},
                {"b -> c север", "$ключ -> b"}},
        MapCase{"EntryEndsAtAHeadMidLine",
                {{"s.scn", "#a\n север # b\n юг b\n#b\n"}},
                {}},
        // The game finds a direction anywhere in the entry, even on the line
        // of the location's name.
        MapCase{"ExitOnTheNameLine",
                {{"s.scn", "#a\n ИМЯ \"Кухня\" СЕВЕР b\n#b\n"}},
                {"a -> b север"}},
        MapCase{"IntoAnInclude",
                {{"s.scn", "#a\n ВОСТОК b\n^part.scn\n"}, {"part.scn", "#b\n ЗАПАД a\n"}},
                {"a -> b восток", "b -> a запад"}},
        MapCase{"NothingAfterTheEnd",
                {{"s.scn", "#a\n север b\nконецсценария\n#b\n"}},
                {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CheckerTest, MapNodesTitleFinalStartAndFile) {
    Write("part.scn", testing::ScenarioBytes("#c\n"));
    const WorldMap map = MapOfWorld(TextWorld(
        {WinFromUtf8("#a"), WinFromUtf8(" имя \"Начало\""), WinFromUtf8(" имя \"Второе\""),
         WinFromUtf8(" север b"), WinFromUtf8("#b"), WinFromUtf8(" выход"), "^part.scn"}));
    ASSERT_EQ(map.nodes.size(), 3u);
    EXPECT_EQ(Utf8FromWin(map.nodes[0].title), "Начало");
    EXPECT_TRUE(map.nodes[0].start);
    EXPECT_FALSE(map.nodes[1].start);
    EXPECT_FALSE(map.nodes[0].final);
    EXPECT_TRUE(map.nodes[1].final);
    EXPECT_EQ(map.nodes[1].line, 4);
    EXPECT_EQ(map.nodes[1].file, "");
    EXPECT_EQ(map.nodes[2].file, "part.scn");
    EXPECT_EQ(map.nodes[2].line, 0);
}

// A text the checker cannot load (a repeated label) has no world to draw.
TEST_F(CheckerTest, UnloadableTextMarksNothing) {
    const std::vector<std::string> lines = {WinFromUtf8("#a"), WinFromUtf8("#b"), WinFromUtf8("#b")};
    EXPECT_TRUE(TextWorld(lines).locations.empty());
    EXPECT_TRUE(MapOfWorld(TextWorld(lines)).nodes.empty());
}

// The include lines of a text not yet saved are looked up from the working
// folder, as the game looks them up; the text is read from memory, so
// nothing is found, or left, in the folder temporary files go to.
TEST_F(CheckerTest, TextIncludesComeFromTheWorkingFolder) {
    const std::vector<std::string> lines = {WinFromUtf8("#a"), WinFromUtf8(" СЕВЕР b"), "^part.scn"};
    Write("part.scn", testing::ScenarioBytes("#b\n"));
    const WorldGraph found = TextWorld(lines);
    ASSERT_EQ(found.locations.size(), 2u);
    EXPECT_TRUE(found.locations[1].reachable);

    std::filesystem::create_directory("tmp");
    std::filesystem::rename("part.scn", "tmp/part.scn");
    const char* const old = std::getenv("TMPDIR");
    const std::string kept = old ? old : "";
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    const WorldGraph missing = TextWorld(lines);
    if (old) ::setenv("TMPDIR", kept.c_str(), 1); else ::unsetenv("TMPDIR");
    EXPECT_TRUE(missing.locations.empty());
    // Nothing is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("tmp"), {}), 1);
}

// The text of an XML document, or nothing when it is not well formed.
std::optional<std::string> XmlText(const std::string& xml) {
    std::string text;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &text);
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int length) {
        static_cast<std::string*>(data)->append(s, static_cast<std::size_t>(length));
    });
    const bool parsed =
        XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!parsed) return std::nullopt;
    return text;
}

// The program draws the map it checked: every location named, the
// unreachable one marked; the exit status is the check's.
TEST_F(CheckerTest, ProgramWritesTheMap) {
    struct Run {
        const char* id;
        std::string scenario;  // UTF-8
        int status;
        std::string output;
    };
    const Run runs[] = {
        {"no error", "#холл\n ИМЯ \"Большой холл\"\n СЕВЕР зал\n#зал\n", 0, ""},
        {"an error and an unreachable location", "#холл\n СЕВЕР зал\n ЮГ кухн\n#зал\n#чулан\n", 1,
         "s.scn:3:5: ошибка: нет локации «кухн»\n"
         "s.scn:5:1: предупреждение: локация «#чулан» недостижима: к ней не ведёт ни выход, ни "
         "переход из «#холл»\n"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.id);
        Write("s.scn", testing::ScenarioBytes(r.scenario));
        Write("map.svg", "an older picture");
        int status = -1;
        EXPECT_EQ(testing::RunProgram("'" MIRVOL_CHECK "' --map map.svg s.scn 2>&1", &status), r.output);
        EXPECT_EQ(status, r.status);
        const std::optional<std::string> text = XmlText(testing::FileBytes("map.svg"));
        ASSERT_TRUE(text) << testing::FileBytes("map.svg");
        for (const char* label : {"холл", "зал"}) EXPECT_NE(text->find(label), std::string::npos) << label;
        const bool unreachable = r.scenario.find("чулан") != std::string::npos;
        EXPECT_EQ(text->find("чулан") != std::string::npos, unreachable);
        EXPECT_EQ(text->find("недостижима") != std::string::npos, unreachable);
    }
    // Nothing but the picture is left in the folder.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"map.svg", "s.scn"}));
}

// What an exploration found is drawn on both kinds of map: the location
// where the game can be spoilt framed orange, the one no path enters grey
// and dashed, each said in its box's text where the layout has room.
TEST(MapMarksTest, AnExplorationsMarksAreDrawn) {
    WorldMap map;
    map.nodes.push_back({WinFromUtf8("двор"), {}, {}, 0, true, false, true, false, true});
    map.nodes.push_back({WinFromUtf8("чердак"), {}, {}, 2, false, false, true, true, false});
    map.edges.push_back({0, {}, 1, WinFromUtf8("вверх"), false, {}, false, false, {}, 1});
    const std::optional<std::string> full = XmlText(DrawWorldMap(map).svg);
    ASSERT_TRUE(full);
    EXPECT_NE(full->find("точка невозврата"), std::string::npos) << *full;
    EXPECT_NE(full->find("не посещается"), std::string::npos) << *full;
    const std::string grid = DrawGridMap(map, "сетка").svg;
    EXPECT_NE(grid.find("stroke=\"#d06000\" stroke-width=\"3\""), std::string::npos) << grid;
    EXPECT_NE(grid.find("fill=\"#eeeeee\""), std::string::npos) << grid;
    EXPECT_NE(grid.find("stroke-dasharray=\"4,2\""), std::string::npos) << grid;
}

// A map past the size, or past its time, is a grid that still names and
// places every location; within both it is the full layout.
TEST(MapBudgetTest, PastTheBudgetTheMapIsAGrid) {
    const auto chain = [](int rooms) {
        WorldMap map;
        for (int i = 0; i < rooms; ++i) {
            map.nodes.push_back({"room" + std::to_string(i), {}, {}, 2 * i, i == 0, false, true, false, false});
            if (i + 1 < rooms)
                map.edges.push_back({i, {}, i + 1, WinFromUtf8("север"), false, {}, false, false, {}, 2 * i + 1});
        }
        return map;
    };
    struct Case {
        const char* id;
        WorldMap map;
        std::chrono::milliseconds budget;
        std::string simpler;
    };
    const Case cases[] = {
        {"small, in time", chain(5), std::chrono::milliseconds(60000), ""},
        {"small, out of time", chain(5), std::chrono::milliseconds(0),
         "упрощённая раскладка: полная не уложилась в 0.0 с"},
        {"past the size", chain(static_cast<int>(kGridNodes) + 1), std::chrono::milliseconds(60000),
         "упрощённая раскладка: больше 200 локаций или 400 путей"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const MapPicture picture = DrawWorldMapWithin(c.map, c.budget);
        EXPECT_EQ(picture.simpler, c.simpler);
        const std::optional<std::string> text = XmlText(picture.svg);
        ASSERT_TRUE(text) << picture.svg.substr(0, 300);
        ASSERT_EQ(picture.boxes.size(), c.map.nodes.size());
        for (std::size_t i = 0; i < c.map.nodes.size(); ++i) {
            EXPECT_NE(text->find(c.map.nodes[i].label), std::string::npos) << i;
            const MapBox& b = picture.boxes[i];
            EXPECT_EQ(NodeAt(picture, b.x + b.width / 2, b.y + b.height / 2), static_cast<int>(i));
            EXPECT_LE(b.x + b.width, picture.width);
            EXPECT_LE(b.y + b.height, picture.height);
        }
    }
}

// mirvol-check --map of the largest world a game holds, 128 rooms with six
// ways out each: the grid, said on the standard error, at once.
TEST_F(CheckerTest, ProgramMapOfTheLargestWorld) {
    std::string text;
    const char* const ways[] = {"СЕВЕР", "ЮГ", "ВОСТОК", "ЗАПАД", "ВВЕРХ", "ВНИЗ"};
    const int steps[] = {1, 127, 2, 3, 5, 7};
    for (int i = 0; i < 128; ++i) {
        text += "#room" + std::to_string(i) + "\n";
        for (int w = 0; w < 6; ++w) text += std::string(" ") + ways[w] + " room" + std::to_string((i + steps[w]) % 128) + "\n";
    }
    Write("s.scn", testing::ScenarioBytes(text));
    int status = -1;
    const auto start = std::chrono::steady_clock::now();
    const std::string output = testing::RunProgram("'" MIRVOL_CHECK "' --map map.svg s.scn 2>&1", &status);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kMapBudget + std::chrono::seconds(8));
    EXPECT_NE(output.find("mirvol-check: карта: упрощённая раскладка: больше 200 локаций"), std::string::npos)
        << output;
    const std::optional<std::string> map = XmlText(testing::FileBytes("map.svg"));
    ASSERT_TRUE(map);
    for (const char* label : {"room0", "room64", "room127"}) EXPECT_NE(map->find(label), std::string::npos);
}

// A map that cannot be written, or a call that names no single scenario:
// status 2, a message that says why, and no picture.
TEST_F(CheckerTest, ProgramMapFailures) {
    struct Run {
        const char* id;
        std::string args;
        std::string message;  // a piece of the standard error
    };
    Write("s.scn", testing::ScenarioBytes("#холл\n^inc.scn\n"));
    Write("inc.scn", testing::ScenarioBytes("#сад\n"));
    std::filesystem::create_directory("folder");
    const Run runs[] = {
        // No library text: the program's own words.
        {"no such folder", "--map none/map.svg s.scn",
         "mirvol-check: не удалось записать карту в none/map.svg\n"},
        {"a folder in the way", "--map folder s.scn",
         "mirvol-check: карта не записана: folder: Это не обычный файл"},
        {"a scenario not read", "--map map.svg none.scn", "none.scn: ошибка: не открыть файл"},
        {"the scenario itself", "--map ./s.scn s.scn",
         "mirvol-check: карта не записана: ./s.scn: Это файл самой игры, его нельзя заменить"},
        {"an include", "--map inc.scn s.scn",
         "mirvol-check: карта не записана: inc.scn: Это файл самой игры, его нельзя заменить"},
        {"two scenarios", "--map map.svg s.scn s.scn", "usage: mirvol-check [--map КАРТА.svg] ФАЙЛ..."},
        {"no picture named", "s.scn --map", "usage: mirvol-check [--map КАРТА.svg] ФАЙЛ..."},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.id);
        int status = -1;
        const std::string output = testing::RunProgram("'" MIRVOL_CHECK "' " + r.args + " 2>&1", &status);
        EXPECT_NE(output.find(r.message), std::string::npos) << output;
        EXPECT_EQ(status, 2);
        EXPECT_FALSE(std::filesystem::exists("map.svg"));
        EXPECT_TRUE(std::filesystem::is_directory("folder"));
        EXPECT_EQ(testing::FileBytes("s.scn"), testing::ScenarioBytes("#холл\n^inc.scn\n"));
        EXPECT_EQ(testing::FileBytes("inc.scn"), testing::ScenarioBytes("#сад\n"));
    }
}

}  // namespace
}  // namespace mirvol::check
