// A scenario played on every path with a small budget of states and time:
// the exploration ends within it, whatever the scenario, and no failure of
// the game escapes it.
//
// Input: the scenario file's bytes (plain, code page 866; its include lines
// and continuations may name the files prepared in the target's folder).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/errors.h"
#include "engine/loader.h"
#include "explore/explorer.h"
#include "fuzz/harness.h"

using namespace mirvol;

namespace {

constexpr long kStates = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile("main.scn", fuzz::Confined(bytes));

    ExploreOptions options;
    options.maxStates = kStates;
    options.maxSeconds = 2;
    ExploreResult r;
    try {
        r = ExploreGame("main.scn", options);
    } catch (const std::exception& e) {
        fuzz::Fail(e.what());
    }
    // The budget is looked at before each state is expanded.
    if (r.expanded > kStates) fuzz::Fail("more states expanded than the budget");
    if (r.started != r.failure.empty()) fuzz::Fail("a game that did not start without its reason, or the reverse");
    for (const ExploreResult::Error& e : r.errors)
        if (!IsScriptErrorCode(e.code)) fuzz::Fail("an error reported that is no script error");
    fuzz::CheckState();
    ReleaseScenarioText();
    return 0;
}
