// Benchmarks of the checker: a full-size scenario split over a main file
// and three included files, and the example game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "check/checker.h"
#include "engine/codepage.h"
#include "bench/scenarios.h"
#include "engine/state.h"

namespace mirvol::bench {

namespace {

namespace fs = std::filesystem;

// 128 of each entry kind; three characters short of the largest text, so
// that the lone line feeds the three include lines leave behind still fit.
constexpr ScenarioShape kFullSizeForIncludes{128, 128, 128, 0, 0, kMaxTextChars - 3};

// Writes the full-size scenario as a main file that includes three parts,
// cut at entry heads; answers the main file's path.
std::string WriteWithIncludes(const fs::path& dir) {
    const std::string text = WinToDos(ScenarioText(kFullSizeForIncludes));
    std::vector<std::size_t> cuts{0};
    for (int part = 1; part < 3; ++part) {
        std::size_t at = text.size() * static_cast<std::size_t>(part) / 3;
        while (at < text.size() && !(text[at] == '#' && text[at - 1] == '\n')) ++at;
        cuts.push_back(at);
    }
    cuts.push_back(text.size());
    fs::create_directories(dir);
    std::string main;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const std::string name = "part" + std::to_string(i) + ".scn";
        std::ofstream(dir / name, std::ios::binary) << text.substr(cuts[i], cuts[i + 1] - cuts[i]);
        main += "^" + name + "\r\n";
    }
    std::ofstream(dir / "main.scn", std::ios::binary) << main;
    return (dir / "main.scn").string();
}

void Check(benchmark::State& state, const std::string& path) {
    std::size_t diagnostics = 0;
    bool errors = false;
    for (auto _ : state) {
        const check::Report report = check::CheckScenario(path);
        diagnostics = report.diagnostics.size();
        errors = report.HasErrors();
    }
    state.counters["diagnostics"] = static_cast<double>(diagnostics);
    state.counters["errors"] = errors ? 1 : 0;
}

void BM_CheckFullSize(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "mirvol-bench-check";
    Check(state, WriteWithIncludes(dir));
    fs::remove_all(dir);
}
BENCHMARK(BM_CheckFullSize)->Unit(benchmark::kMillisecond);

// The cost per kilobyte from a tenth of the largest text to all of it: the
// entries grow with the text (128 of each kind at the full size), the
// locations first, as written, or moved after the items and actions.
// Argument 0: the text's size in characters; argument 1: locations last.
void BM_CheckPerSize(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const int n = std::max(4, 128 * size / kMaxTextChars);
    std::string text = ScenarioText({n, n, n, 0, 0, size});
    if (state.range(1)) {
        const std::size_t locations = text.find("\r\n#") + 2;
        const std::size_t others = text.find("\r\n$") + 2;
        text = text.substr(0, locations) + text.substr(others) + text.substr(locations, others - locations);
    }
    const fs::path dir = fs::temp_directory_path() / "mirvol-bench-check-size";
    fs::create_directories(dir);
    const std::string path = (dir / "s.scn").string();
    std::ofstream(path, std::ios::binary) << WinToDos(text);
    Check(state, path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    fs::remove_all(dir);
}
BENCHMARK(BM_CheckPerSize)
    ->ArgsProduct({{10000, 50000, 99999}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_CheckExample(benchmark::State& state) {
    Check(state, MIRVOL_EXAMPLES "/lighthouse.scn");
}
BENCHMARK(BM_CheckExample)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace mirvol::bench
