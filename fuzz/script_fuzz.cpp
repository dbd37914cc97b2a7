// The terminal player's script lines: ":run", ":new", ":close", ":exit",
// ":encode" and typed commands, on the files of the scratch folder.
//
// Input: script lines (UTF-8), the first of which, when it is no script
// line, is written as the scenario game.scn (code page 866 bytes, '^' and
// '/' kept).  A file name in a line that is absolute or climbs out with
// ".." is changed to stay inside the folder.  Every line must end (the
// budgets bound loads, encodings and commands), and the engine's state must
// stay sound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "controller/controller.h"
#include "engine/recorder.h"
#include "fuzz/harness.h"
#include "play/script.h"

using namespace mirvol;

namespace {

// A name that stays inside the working folder.
void Contain(std::string& name) {
    for (std::size_t i = 0; i + 1 < name.size(); ++i)
        if (name[i] == '.' && name[i + 1] == '.') name[i + 1] = '_';
    if (!name.empty() && name[0] == '/') name[0] = '_';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    static RecordingDisplay out;
    out = RecordingDisplay{};
    GameController game(out);
    bool first = true;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        std::string line(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        ScriptLine parsed = ParseScriptLine(line);
        if (first && parsed.kind == ScriptLine::Command) {
            std::string scenario = line;
            for (char& c : scenario)
                if (c == '|') c = '\n';  // a scenario of several lines in one
            fuzz::WriteFile("game.scn", fuzz::Confined(scenario));
            first = false;
            continue;
        }
        first = false;
        if (parsed.kind != ScriptLine::Command) {
            Contain(parsed.first);
            Contain(parsed.second);
        }
        PerformScriptLine(game, parsed);
        fuzz::CheckFields();
        out.boxes.clear();
    }
    return 0;
}
