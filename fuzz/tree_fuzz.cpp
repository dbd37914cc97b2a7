// Include trees: the loader and the encoder on files that include each
// other, with real '/' and '^' in their names, inside a scratch folder.
//
// Input: up to eight files separated by 0xFF bytes, written as t0 .. t7,
// spread over the scratch folder and its subfolders a and a/b (t0, the
// scenario, in the folder itself).  Names may hold '/', but a name never
// starts at the root nor climbs out with "..": such bytes are changed, so
// every file reached lies inside the scratch folder.  Each input must end
// within the loader's and the encoder's budgets (libFuzzer's -timeout
// catches one that does not), and an encoded file that was written must
// load.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"
#include "engine/loader.h"
#include "engine/output.h"
#include "engine/recorder.h"
#include "engine/state.h"
#include "fuzz/harness.h"
#include "scenario/encoder.h"

using namespace mirvol;

namespace {

// Where file i goes: the folder, a or a/b.
std::string TreeName(std::size_t i) {
    static const char* const kFolders[] = {"", "a/", "a/b/"};
    return kFolders[i % 3] + ("t" + std::to_string(i));
}

// The loaded text of `name`, or nothing when it does not load.
bool Load(const std::string& name, std::string& text) {
    ResetGameState();
    g.ScenarioText.reset(new char[kTextSize]);
    char* end = g.ScenarioText.get();
    bool read = false;
    try {
        read = ReadScenarioFile(end, name.c_str());
    } catch (const ScriptFailure&) {
    }
    if (g.IncludeDepth != 0) fuzz::Fail("include depth not back to 0");
    if (read) text.assign(g.ScenarioText.get(), end);
    ReleaseScenarioText();
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir();
    std::filesystem::create_directories("a/b");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i < 8 && start <= input.size(); ++i) {
        std::size_t end = input.find('\xff', start);
        if (end == std::string_view::npos) end = input.size();
        names.push_back(TreeName(i));
        fuzz::WriteFile(names.back(), fuzz::Contained(input.substr(start, end - start)));
        start = end + 1;
    }

    static RecordingDisplay out;
    out = RecordingDisplay{};
    SetDisplay(&out);
    std::string loaded;
    Load(names[0], loaded);

    const EncodeResult result = EncodeScenarioReport(names[0], "out.scc");
    if (result.ok) {
        if (result.files.empty() || result.files[0] != names[0]) fuzz::Fail("the scenario not listed first");
        if (!result.outside.empty()) fuzz::Fail("a file outside the scratch folder was packed");
        std::string decoded;
        if (!Load("out.scc", decoded)) fuzz::Fail("the encoded file did not load");
    } else if (result.message.empty()) {
        fuzz::Fail("a refused encoding without a message");
    }
    std::filesystem::remove("out.scc");
    for (const std::string& name : names) std::filesystem::remove(name);
    return 0;
}
