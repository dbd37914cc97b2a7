// Packing a game for the web page: the scenario, its includes and the
// scenarios its continuation lines name, under every name they are named
// by.
//
// Input: up to six files separated by 0xFF bytes, written as p0 .. p5 in a
// scratch folder and its subfolders a and a/b (p0, the scenario, in the
// folder itself); names are kept inside the folder as the include trees'
// target keeps them.
//
// Oracle: the page holds the scenario first under its own name, every name
// once, every file once (a name that finds a file packed already refers to
// its bytes, never to another reference), no more than the budget, and
// exactly the files of the game as collected; a publication that is
// refused says why and writes nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/output.h"
#include "engine/recorder.h"
#include "fuzz/harness.h"
#include "scenario/game_files.h"
#include "scenario/web_page.h"

using namespace mirvol;

namespace {

std::string PackName(std::size_t i) {
    static const char* const kFolders[] = {"", "a/", "a/b/"};
    return kFolders[i % 3] + ("p" + std::to_string(i));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir();
    std::filesystem::create_directories("a/b");
    fuzz::WriteFile("player.html", "<html>@MIRVOL_GAME@</html>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i < 6 && start <= input.size(); ++i) {
        std::size_t end = input.find('\xff', start);
        if (end == std::string_view::npos) end = input.size();
        names.push_back(PackName(i));
        fuzz::WriteFile(names.back(), fuzz::Contained(input.substr(start, end - start)));
        start = end + 1;
    }
    static RecordingDisplay out;
    out = RecordingDisplay{};
    SetDisplay(&out);

    std::vector<std::string> missing;
    std::string error;
    const std::vector<WebGameFile> files = CollectWebGame(names[0], missing, &error);
    if (!files.empty()) {
        if (!error.empty()) fuzz::Fail("files and an error");
        if (files[0].name != "p0" || files[0].sameAs >= 0) fuzz::Fail("the scenario not first");
        std::set<std::string> seen;
        std::size_t packed = 0;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const WebGameFile& f = files[i];
            if (!seen.insert(f.name).second) fuzz::Fail("a name twice in the page");
            if (f.sameAs >= 0) {
                if (static_cast<std::size_t>(f.sameAs) >= i || files[f.sameAs].sameAs >= 0 || !f.bytes.empty())
                    fuzz::Fail("a reference to no packed file");
            } else {
                ++packed;
                bytes += f.bytes.size();
            }
        }
        if (bytes > kMaxGameEncodedBytes) fuzz::Fail("past the budget");
        std::size_t scenarios = 0;
        for (const GameFile& file : CollectGameFiles(names[0]).files) scenarios += !file.encoded.empty();
        if (packed != scenarios) fuzz::Fail("a file packed twice, or one left out");
    }
    std::filesystem::remove("out.html");
    const WebExport page = ExportWebPage(names[0], "player.html", "out.html");
    if (page.written != page.error.empty()) fuzz::Fail("a publication neither written nor refused");
    if (!page.written && std::filesystem::exists("out.html")) fuzz::Fail("a refused publication wrote");
    for (const std::string& name : names) std::filesystem::remove(name);
    std::filesystem::remove("out.html");
    return 0;
}
