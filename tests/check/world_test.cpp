// One reachability: the checker's warnings of unreachable locations, the map
// of the saved scenario and the map of the same text not yet saved (as the
// editor draws it) name the same locations.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "check/world.h"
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
    std::vector<std::string> warned;  // every unreachable location the checker names
    std::vector<std::string> mapped;  // those of them the map of s.scn shows
};

class Agreement : public CheckerTest, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(Agreement, MapAndWarningsNameTheSameLocations) {
    const WorldCase& c = GetParam();
    for (const auto& [name, text] : c.files) Write(name, testing::ScenarioBytes(text));
    const Report report = CheckScenario("s.scn");
    ASSERT_TRUE(report.ran);
    EXPECT_EQ(Warned(report), c.warned);

    std::vector<std::string> lines;
    ASSERT_TRUE(ReadScenarioLines("s.scn", lines));
    WorldMap saved = BuildWorldMap(lines);
    MarkReachable(saved, report.graph);
    EXPECT_EQ(Unreachable(saved), c.mapped);

    WorldMap typed = BuildWorldMap(lines);
    MarkReachable(typed, TextWorld(lines));
    EXPECT_EQ(Unreachable(typed), c.mapped);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, Agreement,
    ::testing::Values(
        WorldCase{"OneWayDoor",
                  {{"s.scn", "#холл\n СЕВЕР зал\n#зал\n#сад\n ЮГ холл\n"}},
                  {"сад"},
                  {"сад"}},
        WorldCase{"LockedDoorAndItsOtherwise",
                  {{"s.scn", "#холл\n СЕВЕР зал НУЖНО ключ ИНАЧЕ сад\n#зал\n#сад\n$ключ\n"
                             " РАСПОЛОЖЕНИЕ сад\n"}},
                  {},
                  {}},
        // An action never moves the player: naming a location only ends it.
        WorldCase{"ActionNamesALocation",
                  {{"s.scn", "#холл\n#зал\n@идти\n ДЕЙСТВИЕ зал\n"}},
                  {"зал"},
                  {"зал"}},
        // An item's rule moves the player, once the item can be had.
        WorldCase{"ItemRuleMoves",
                  {{"s.scn", "#холл\n#зал\n$лампа\n РАСПОЛОЖЕНИЕ холл\n ДЕЙСТВИЕ тереть\n"
                             " ПЕРЕХОД зал\n"}},
                  {},
                  {}},
        WorldCase{"ItemRuleOfAnItemNeverHad",
                  {{"s.scn", "#a\n#b\n СЕВЕР c\n#c\n#d\n$ключ\n ПЕРЕХОД b\n"}},
                  {"b", "c", "d"},
                  {"b", "c", "d"}},
        // The game takes the first line of a direction that leads somewhere.
        WorldCase{"SecondLineOfADirection",
                  {{"s.scn", "#a\n СЕВЕР b\n СЕВЕР c\n#b\n#c\n"}},
                  {"c"},
                  {"c"}},
        // Locations of an included file: the map of s.scn shows its own.
        WorldCase{"ThroughAnInclude",
                  {{"s.scn", "#a\n СЕВЕР b\n^part.scn\n#d\n#e\n"},
                   {"part.scn", "#b\n ВОСТОК d\n#c\n"}},
                  {"c", "e"},
                  {"e"}},
        // A continuation leads out of the scenario; what it holds is a game
        // of its own, with its own start.
        WorldCase{"Continuation",
                  {{"s.scn", "#a\n СЕВЕР ПРОДОЛЖЕНИЕ \"два.scn\"\n#b\n"}, {"два.scn", "#x\n"}},
                  {"b"},
                  {"b"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A text the checker cannot load (a repeated label) leaves the map unmarked,
// as no warning names a location.
TEST_F(CheckerTest, UnloadableTextMarksNothing) {
    const std::vector<std::string> lines = {WinFromUtf8("#a"), WinFromUtf8("#b"), WinFromUtf8("#b")};
    EXPECT_TRUE(TextWorld(lines).locations.empty());
    WorldMap map = BuildWorldMap(lines);
    MarkReachable(map, TextWorld(lines));
    EXPECT_TRUE(Unreachable(map).empty());
}

}  // namespace
}  // namespace mirvol::check
