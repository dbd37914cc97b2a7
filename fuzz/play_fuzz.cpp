// A scenario and the commands a player types, played as the game window
// plays them.
//
// Input: the scenario file's bytes (plain, code page 866), a NUL, then the
// commands (Windows-1251), one per line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/loader.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/recorder.h"
#include "engine/state.h"
#include "engine/view.h"
#include "fuzz/harness.h"

using namespace mirvol;

namespace {

// Between commands the cursor rests at the Body of the location shown last.
void CheckResting() {
    fuzz::CheckFields();
    if (!HasScenarioText() || g.CurrentLocation[0] == '\0') return;
    const char* body = LocationBody(g.CurrentLocation);
    if (body && g.ScanPos != body) fuzz::Fail("the cursor does not rest at the location");
}

// The editor's run: start, then draw the first location; a failure in the
// drawing leaves the cursor at the location.
bool Start() {
    try {
        if (!StartGame("main.scn")) return false;
    } catch (const ScriptFailure&) {
        return false;
    }
    try {
        ShowLocationKeepingCursor();
    } catch (const ScriptFailure&) {
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    fuzz::WriteFile("main.scn", fuzz::Confined(input.substr(0, split)));
    std::string_view commands = split == std::string_view::npos ? "" : input.substr(split + 1);

    static RecordingDisplay out;
    out = RecordingDisplay{};
    ResetGameState();
    SetDisplay(&out);
    if (Start()) {
        while (!commands.empty() && HasScenarioText()) {
            CheckResting();
            const std::size_t end = commands.find('\n');
            std::string command(commands.substr(0, end));  // a typed line has no line end
            std::erase_if(command, [](char c) { return c == '\r' || c == '\0'; });
            commands = end == std::string_view::npos ? "" : commands.substr(end + 1);
            if (g.GameOver) CloseGameWindow();
            try {
                ExecuteCommand(command.c_str());
            } catch (const ScriptFailure&) {
                // shown in its box; the game goes on with the next command
            }
        }
    }
    CheckResting();
    fuzz::CheckIndexes();
    ReleaseScenarioText();
    return 0;
}
