// Arbitrary bytes as a scenario file: the loader, the label scan and, when
// a game starts, the first view.
//
// Input: one byte saying how the rest is stored (even: a plain file, which
// may hold include lines; odd: the encoded form), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/errors.h"
#include "engine/loader.h"
#include "engine/output.h"
#include "engine/recorder.h"
#include "engine/state.h"
#include "engine/view.h"
#include "fuzz/harness.h"

using namespace mirvol;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::WriteFile("main.scn", data[0] & 1 ? fuzz::Encoded(bytes) : fuzz::Confined(bytes));

    static RecordingDisplay out;
    out = RecordingDisplay{};
    ResetGameState();
    SetDisplay(&out);
    try {
        if (StartGame("main.scn")) ShowLocation();
    } catch (const ScriptFailure&) {
        // the box has been shown; the load or the view is abandoned
    }
    fuzz::CheckState();
    ReleaseScenarioText();
    return 0;
}
