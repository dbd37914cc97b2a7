// Encoding a scenario and loading the encoded file gives back the
// scenario's text with its runs of blanks shortened.
//
// Input: the plain scenario file's bytes; '^' is dropped, so there are no
// include lines.  A leading '*' repeats the rest until the text runs past
// the 99,999-character cut.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/codepage.h"
#include "engine/loader.h"
#include "engine/state.h"
#include "fuzz/harness.h"
#include "scenario/encoder.h"

using namespace mirvol;

namespace {

constexpr std::size_t kChunk = 255;  // the encoder writes a line in chunks of this many bytes

// What the player must read from the encoded file: the source as the player
// reads it, each run of blanks within a chunk shortened to one blank,
// converted, cut at the text's size.
std::string Expected(std::string_view source) {
    const std::string plain = DecodeBytes(source);
    std::string text;
    for (std::size_t pos = 0; pos < plain.size();) {
        bool blank = false;
        for (std::size_t n = 0; n < kChunk && pos < plain.size(); ++n) {
            const char c = plain[pos++];
            if (!(c == ' ' && blank)) text += DosCharToWin(c);
            blank = c == ' ';
            if (c == '\n') break;
        }
    }
    if (text.size() > static_cast<std::size_t>(kMaxTextChars)) text.resize(kMaxTextChars);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string source(reinterpret_cast<const char*>(data), size);
    if (source.starts_with('*')) {
        const std::string unit = source.substr(1);
        source.clear();
        while (!unit.empty() && source.size() <= static_cast<std::size_t>(kTextSize)) source += unit;
    }
    if (!IsEncoded(source)) std::erase(source, '^');
    fuzz::WriteFile("source.scn", source);
    if (!EncodeScenario("source.scn", "target.scc")) fuzz::Fail("the encoding failed");

    ResetGameState();
    g.ScenarioText.reset(new char[kTextSize]);
    char* end = g.ScenarioText.get();
    if (!ReadScenarioFile(end, "target.scc")) fuzz::Fail("the encoded file did not load");
    const std::string_view loaded(g.ScenarioText.get(),
                                  static_cast<std::size_t>(end - g.ScenarioText.get()));
    if (loaded != Expected(source)) fuzz::Fail("the loaded text differs from the source");
    if (g.IncludeDepth != 0) fuzz::Fail("include depth not back to 0");
    ReleaseScenarioText();
    return 0;
}
