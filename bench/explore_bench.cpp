// Benchmarks of playing every path: the game state's snapshot and compact
// key (taken and put back) on a full-size game, and whole explorations of
// the example game and of a full-size generated one, with the states found
// per second of CPU time and the memory held per state as counters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/scenarios.h"
#include "engine/loader.h"
#include "engine/output.h"
#include "engine/snapshot.h"
#include "engine/state.h"
#include "engine/view.h"
#include "explore/explorer.h"

namespace mirvol::bench {

namespace {

// 128 of each entry kind in a text of the largest size, 64 items lying in
// the start location and 64 carried.
constexpr ScenarioShape kFullAtHand{128, 128, 128, 64, 64, kMaxTextChars};

// A full-size game started in the engine, silently.
class FullGame {
public:
    FullGame() {
        path_ = WriteScenario(kFullAtHand, "mirvol-bench-explore.scn");
        SetDisplay(&display_);
        if (!StartGame(path_.c_str())) throw std::runtime_error("the scenario did not load");
        ShowLocation();
    }
    ~FullGame() {
        ReleaseScenarioText();
        SetDisplay(nullptr);
        std::remove(path_.c_str());
    }
    FullGame(const FullGame&) = delete;
    FullGame& operator=(const FullGame&) = delete;

private:
    SilentDisplay display_;
    std::string path_;
};

void BM_SnapshotFullSize(benchmark::State& state) {
    FullGame game;
    GameSnapshot s;
    for (auto _ : state) {
        TakeSnapshot(s);
        PutBack(s);
        benchmark::DoNotOptimize(InState(s));
    }
}
BENCHMARK(BM_SnapshotFullSize)->Unit(benchmark::kMicrosecond);

void BM_StateKeyFullSize(benchmark::State& state) {
    FullGame game;
    StateKeys keys;
    std::string key;
    std::string again;
    keys.Take(key);
    for (auto _ : state) {
        keys.PutBack(key);
        keys.Take(again);
        benchmark::DoNotOptimize(again == key);
    }
    state.counters["key_bytes"] = static_cast<double>(key.size());
}
BENCHMARK(BM_StateKeyFullSize)->Unit(benchmark::kMicrosecond);

void Explore(benchmark::State& state, const std::string& file, long maxStates) {
    ExploreOptions options;
    options.maxStates = maxStates;
    ExploreResult r;
    for (auto _ : state) r = ExploreGame(file, options);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["states"] = static_cast<double>(r.states);
    state.counters["complete"] = r.Complete() ? 1 : 0;
    state.counters["states_per_s"] =
        benchmark::Counter(static_cast<double>(r.states) * iterations, benchmark::Counter::kIsRate);
    state.counters["commands_per_s"] =
        benchmark::Counter(static_cast<double>(r.commands) * iterations, benchmark::Counter::kIsRate);
    state.counters["commands_per_state"] =
        static_cast<double>(r.commands) / static_cast<double>(r.expanded ? r.expanded : 1);
    state.counters["bytes_per_state"] = static_cast<double>(r.bytes) / static_cast<double>(r.states);
}

void BM_ExploreExample(benchmark::State& state) {
    Explore(state, MIRVOL_EXAMPLES "/lighthouse.scn", 1000000);
}
BENCHMARK(BM_ExploreExample)->Unit(benchmark::kMillisecond);

// The generated game's states are far more than any budget: 1,000 states
// are explored.  Its actions show the item's word in a text only, so each
// is tried alone and with one item (about 430 commands a state in all, not
// the 14,224 of every action with each of the 128 items at hand).
void BM_ExploreFullSize(benchmark::State& state) {
    const std::string path = WriteScenario(kFullAtHand, "mirvol-bench-explore-full.scn");
    Explore(state, path, 1000);
    std::remove(path.c_str());
}
BENCHMARK(BM_ExploreFullSize)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace mirvol::bench

BENCHMARK_MAIN();
