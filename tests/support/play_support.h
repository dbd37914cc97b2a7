// Fixture for tests that play a scenario: start it, type commands, look at
// the world.  Texts are UTF-8 in the tests and Windows-1251 in the engine.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/commands.h"
#include "engine/reader.h"
#include "engine/view.h"
#include "tests/support/support.h"

namespace mirvol::testing {

using Lines = std::vector<std::string>;
using Places = std::vector<std::pair<std::string, std::string>>;  // item, place

inline const std::string kDestroyed = "#уничтожена";

class PlayTest : public EngineTest {
protected:
    // Writes the scenario, starts it and draws the first location into the
    // emptied panes; the game window counts as shown.
    void Start(std::string_view utf8, const std::string& name = "game.scn") {
        WriteScenario(name, utf8);
        ASSERT_TRUE(StartGame(name.c_str()));
        out.ClearPanes();
        ShowLocation();
        out.ShowGameWindow();
    }

    // Puts the player at the location labelled so; the panes are emptied.
    void MovePlayerTo(std::string_view utf8Label) {
        const std::string label = WinFromUtf8(utf8Label);
        g.ScanPos = LocationBody(label.c_str());
        ASSERT_NE(g.ScanPos, nullptr);
        ShowLocation();
        out.ClearPanes();
    }

    // Types one command line.
    void Type(std::string_view utf8) {
        const std::string command = WinFromUtf8(utf8);
        ExecuteCommand(command.c_str());
    }

    // Types the commands in turn.
    void TypeAll(const std::vector<std::string>& commands) {
        for (const std::string& c : commands) Type(c);
    }

    // Where the item labelled so lies ("" when there is no such item).
    std::string PlaceOf(std::string_view utf8Label) const {
        const std::string label = WinFromUtf8(utf8Label);
        const int item = FindItemIndex(label.c_str());
        return item ? Utf8FromWin(g.ItemTable[item - 1].Place) : "";
    }

    // Each item lies where the list says.
    void ExpectPlaces(const Places& places) const {
        for (const auto& [item, place] : places) EXPECT_EQ(PlaceOf(item), place) << item;
    }

    std::string Location() const { return Utf8FromWin(g.CurrentLocation); }

    // The cursor rests at the Body of the player's location.
    bool Resting() const {
        return g.ScanPos != nullptr && g.ScanPos == LocationBody(g.CurrentLocation);
    }
};

// Names the cases of a parameterised test after their `id` field.
struct CaseId {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.id;
    }
};

}  // namespace mirvol::testing
