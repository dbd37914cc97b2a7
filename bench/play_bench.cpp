// Benchmarks of what surrounds play: saving and restoring a full-size game,
// taking back a command, checking a long walkthrough of the example, and
// the example played with and without its transcript written.
//
// The display records nothing, so the figures are the controller's and the
// engine's own; saving includes writing and syncing the file (in the
// temporary folder).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "controller/controller.h"
#include "engine/cp1251.h"
#include "engine/loader.h"
#include "bench/scenarios.h"
#include "engine/state.h"
#include "play/script.h"
#include "play/transcript.h"
#include "play/walkthrough.h"

namespace mirvol::bench {

namespace {

namespace fs = std::filesystem;

class QuietDisplay : public SilentDisplay {
public:
    void MessageBox(std::string_view, std::string_view) override { ++boxes; }
    int boxes = 0;
};

// 128 of each entry kind in a text of the largest size, 64 items lying in
// the start location and 64 carried.
constexpr ScenarioShape kFullAtHand{128, 128, 128, 64, 64, kMaxTextChars};

// A full-size game started by the controller.
class FullGame {
public:
    FullGame() {
        path_ = WriteScenario(kFullAtHand, "mirvol-bench-save.scn");
        if (!game.RunFromEditor(path_)) throw std::runtime_error("the scenario did not load");
    }
    ~FullGame() { std::remove(path_.c_str()); }
    FullGame(const FullGame&) = delete;
    FullGame& operator=(const FullGame&) = delete;

    QuietDisplay display;
    GameController game{display};

private:
    std::string path_;
};

const std::string kSave = (fs::temp_directory_path() / "mirvol-bench.sav").string();

void BM_SaveFullSize(benchmark::State& state) {
    FullGame full;
    for (auto _ : state)
        if (!full.game.SaveGame(kSave)) state.SkipWithError("the game was not saved");
    state.counters["bytes"] = static_cast<double>(fs::file_size(kSave));
    std::remove(kSave.c_str());
}
BENCHMARK(BM_SaveFullSize)->Unit(benchmark::kMicrosecond);

void BM_RestoreFullSize(benchmark::State& state) {
    FullGame full;
    full.game.SaveGame(kSave);
    for (auto _ : state)
        if (!full.game.LoadGame(kSave)) state.SkipWithError("the game was not restored");
    std::remove(kSave.c_str());
}
BENCHMARK(BM_RestoreFullSize)->Unit(benchmark::kMicrosecond);

// A command that changes the game, then its undo: the undo's cost is this
// less the command's (BM_TakeOnly).
void BM_TakeAndUndo(benchmark::State& state) {
    FullGame full;
    const std::string take("взять вещь0"_cp);
    for (auto _ : state) {
        full.game.RunGame(take);
        if (!full.game.Undo()) state.SkipWithError("nothing to undo");
    }
}
BENCHMARK(BM_TakeAndUndo)->Unit(benchmark::kMicrosecond);

void BM_TakeOnly(benchmark::State& state) {
    FullGame full;
    const std::string take("взять вещь0"_cp);
    const std::string drop("бросить вещь0"_cp);
    bool taking = true;
    for (auto _ : state) {
        full.game.RunGame(taking ? take : drop);
        taking = !taking;
    }
}
BENCHMARK(BM_TakeOnly)->Unit(benchmark::kMicrosecond);

// A walkthrough of the example game: its start, then 999 lines going round
// the first locations, taking and dropping, looking and checking.
std::string LongWalkthrough() {
    const char* const round[] = {
        "осмотреть записку", "взять записку", "взять весло",   ":expect carried весло",
        "север",             "запад",         "смотреть",      ":expect location сарай",
        "восток",            "юг",            "бросить весло", "бросить записку",
        "инвентарь",         ":expect here записка"};
    std::string text = ":run " + (fs::path(MIRVOL_EXAMPLES) / "lighthouse.scn").string() + "\n";
    for (int i = 0; i < 999; ++i) text += std::string(round[i % std::size(round)]) + "\n";
    return text;
}

void BM_CheckWalkthrough1000(benchmark::State& state) {
    const std::string file = (fs::temp_directory_path() / "mirvol-bench.walkthrough").string();
    std::ofstream(file) << LongWalkthrough();
    std::ostream nowhere(nullptr);
    for (auto _ : state)
        if (CheckWalkthroughs({file}, nowhere) != 0) state.SkipWithError("the check failed");
    std::remove(file.c_str());
}
BENCHMARK(BM_CheckWalkthrough1000)->Unit(benchmark::kMillisecond);

// The lines of the example's walkthrough that play (its start and its
// commands; the author's comments and checks left out), the scenario named
// by its full path.
std::vector<std::string> ExampleLines() {
    std::ifstream in(fs::path(MIRVOL_EXAMPLES) / "lighthouse.walkthrough");
    std::vector<std::string> lines;
    for (std::string line; ReadScriptLine(in, line);) {
        if (IsCommentLine(line) || IsExpectLine(line)) continue;
        if (line.starts_with(":run ")) line = ":run " + (fs::path(MIRVOL_EXAMPLES) / line.substr(5)).string();
        lines.push_back(line);
    }
    return lines;
}

// A stream that drops what it is given, as writing to /dev/null does.
class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The example played through, its panes recorded but nothing written: the
// controller's and the engine's share of a transcript.  Per script line.
void BM_ExampleRecorded(benchmark::State& state) {
    const std::vector<std::string> lines = ExampleLines();
    RecordingDisplay display;
    GameController game(display);
    for (auto _ : state)
        for (const std::string& line : lines) {
            display.ClearBoxes();
            PerformScriptLine(game, ParseScriptLine(line));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ExampleRecorded)->Unit(benchmark::kMicrosecond);

// The same lines with their transcript written, as `mirvol-play
// --transcript` does.
void BM_ExampleTranscript(benchmark::State& state) {
    const std::vector<std::string> lines = ExampleLines();
    TranscriptSession session;
    NullBuffer nothing;
    std::ostream out(&nothing);
    for (auto _ : state)
        for (const std::string& line : lines) session.Play(line, out);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ExampleTranscript)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace mirvol::bench

BENCHMARK_MAIN();
