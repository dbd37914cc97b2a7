// Benchmarks of the engine: a full-size load, typical commands on a
// mid-size game, the worst one-word command at full tables, and word
// classification against the plain linear lookups.
//
// The engine speaks to a display that only counts lines, so the figures
// are the engine's own.  Each command benchmark also reports the heap
// allocations per command ("allocs").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/scenarios.h"
#include "engine/commands.h"
#include "engine/cp1251.h"
#include "engine/loader.h"
#include "engine/lookup.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "engine/view.h"

namespace mirvol::bench {

namespace {

class CountingDisplay : public SilentDisplay {
public:
    long lines = 0;
    void AddLine(int, std::string_view) override { ++lines; }
};

// 128 of each entry kind in a text of the largest size; nothing at hand.
constexpr ScenarioShape kFullSize{128, 128, 128, 0, 0, kMaxTextChars};
// The same with every item at hand: 64 lying in the start location, 64 carried.
constexpr ScenarioShape kFullAtHand{128, 128, 128, 64, 64, kMaxTextChars};
// A mid-size game: a few items here and carried.
constexpr ScenarioShape kMidSize{24, 24, 12, 4, 2, 0};

// A game started on a generated scenario, its first location drawn.
class Game {
public:
    Game(const ScenarioShape& shape, const std::string& name) : path_(WriteScenario(shape, name)) {
        ResetGameState();
        SetDisplay(&display);
        if (!StartGame(path_.c_str())) throw std::runtime_error("the scenario did not load");
        ShowLocation();
    }
    ~Game() {
        ReleaseScenarioText();
        SetDisplay(nullptr);
        std::remove(path_.c_str());
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    CountingDisplay display;

private:
    std::string path_;
};

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(Allocations() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// Runs the commands in turn, one per iteration.
void PlayCommands(benchmark::State& state, const ScenarioShape& shape,
                  const std::vector<std::string>& commands) {
    Game game(shape, "mirvol-bench-play.scn");
    std::size_t next = 0;
    const std::uint64_t before = Allocations();
    for (auto _ : state) {
        ExecuteCommand(commands[next].c_str());
        next = (next + 1) % commands.size();
    }
    ReportAllocations(state, before);
    state.counters["lines"] = benchmark::Counter(static_cast<double>(game.display.lines),
                                                 benchmark::Counter::kAvgIterations);
}

void BM_LoadFullSize(benchmark::State& state) {
    const std::string path = WriteScenario(kFullSize, "mirvol-bench-load.scn");
    CountingDisplay display;
    ResetGameState();
    SetDisplay(&display);
    std::size_t chars = 0;
    for (auto _ : state) {
        if (!LoadScenario(path.c_str())) {
            state.SkipWithError("the scenario did not load");
            break;
        }
        chars = std::strlen(g.ScenarioText.get());
        ReleaseScenarioText();
    }
    state.counters["chars"] = static_cast<double>(chars);
    state.counters["locations"] = g.LocationTable[kTableSlots - 1].Name[0] ? kTableSlots : 0;
    SetDisplay(nullptr);
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadFullSize)->Unit(benchmark::kMicrosecond);

void BM_TakeAndDrop(benchmark::State& state) {
    PlayCommands(state, kMidSize,
                 {std::string("взять вещь0"_cp), std::string("бросить вещь0"_cp)});
}
BENCHMARK(BM_TakeAndDrop)->Unit(benchmark::kMicrosecond);

void BM_Look(benchmark::State& state) {
    PlayCommands(state, kMidSize, {std::string("смотреть"_cp)});
}
BENCHMARK(BM_Look)->Unit(benchmark::kMicrosecond);

void BM_MoveThereAndBack(benchmark::State& state) {
    PlayCommands(state, kMidSize, {std::string("север"_cp), std::string("юг"_cp)});
}
BENCHMARK(BM_MoveThereAndBack)->Unit(benchmark::kMicrosecond);

void BM_Action(benchmark::State& state) {
    PlayCommands(state, kMidSize, {std::string("a4 вещь4"_cp)});
}
BENCHMARK(BM_Action)->Unit(benchmark::kMicrosecond);

// Every kind of command in turn, back where it started: the vocabulary, the
// inventory, examining, an item's verb, a passage whose need fails, a
// direction with no way, an action, and three moves round a loop.
void BM_CommandMix(benchmark::State& state) {
    PlayCommands(state, kMidSize,
                 {std::string("помощь"_cp), std::string("инвентарь"_cp),
                  std::string("осмотреть вещь0"_cp), std::string("крутить0 вещь0"_cp),
                  std::string("дверь0"_cp), std::string("запад"_cp), std::string("a1 вещь1"_cp),
                  std::string("восток"_cp), std::string("юг"_cp), std::string("юг"_cp)});
}
BENCHMARK(BM_CommandMix)->Unit(benchmark::kMicrosecond);

// A word nobody takes, with 128 items at hand: every item's entry is
// searched for its names, the word is tried as a passage and the view is
// redrawn, twice (the word, then the end of the line).
void BM_WorstOneWord(benchmark::State& state) {
    PlayCommands(state, kFullAtHand, {std::string("абракадабра"_cp)});
}
BENCHMARK(BM_WorstOneWord)->Unit(benchmark::kMicrosecond);

// Every word of the full-size text, as the reader meets them.
std::vector<std::string> WordsOfFullText() {
    Game game(kFullSize, "mirvol-bench-words.scn");
    std::vector<std::string> words;
    g.ScanPos = g.ScenarioText.get();
    while (ReadToken() != TokenKind::Delimiter || !AtEndOfText()) {
        const TokenKind k = g.CurrentToken.Kind;
        if (k == TokenKind::Keyword || k == TokenKind::Word || k == TokenKind::ActionName ||
            k == TokenKind::LocationName || k == TokenKind::ItemName)
            words.emplace_back(g.CurrentToken.Text);
        if (k == TokenKind::NoToken) ++g.ScanPos;
    }
    return words;
}

// Classifies the words as the reader does (keyword, action, location, item),
// with the lookups given.
template <typename Classify>
void ClassifyWords(benchmark::State& state, Classify classify) {
    const std::vector<std::string> words = WordsOfFullText();
    Game game(kFullSize, "mirvol-bench-classify.scn");
    for (auto _ : state)
        for (const std::string& w : words) benchmark::DoNotOptimize(classify(w.c_str()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * words.size()));
    state.counters["words"] = static_cast<double>(words.size());
}

void BM_ClassifyHashed(benchmark::State& state) {
    ClassifyWords(state, [](const char* w) {
        const LookupKey key = MakeKey(w);
        if (int c = KeywordCode(key)) return c;
        if (int a = FindLabel(LabelKind::Action, key, false)) return a;
        if (int l = FindLabel(LabelKind::Location, key, false)) return l;
        return FindLabel(LabelKind::Item, key, true);
    });
}
BENCHMARK(BM_ClassifyHashed)->Unit(benchmark::kMicrosecond);

void BM_ClassifyLinear(benchmark::State& state) {
    ClassifyWords(state, [](const char* w) {
        if (int c = linear::KeywordCode(w)) return c;
        if (int a = linear::FindLabel(LabelKind::Action, w, false)) return a;
        if (int l = linear::FindLabel(LabelKind::Location, w, false)) return l;
        return linear::FindLabel(LabelKind::Item, w, true);
    });
}
BENCHMARK(BM_ClassifyLinear)->Unit(benchmark::kMicrosecond);

// The reader over the whole full-size text: every token read and classified.
void BM_ReadWholeText(benchmark::State& state) {
    Game game(kFullSize, "mirvol-bench-read.scn");
    std::int64_t tokens = 0;
    for (auto _ : state) {
        g.ScanPos = g.ScenarioText.get();
        while (ReadToken() != TokenKind::Delimiter || !AtEndOfText()) {
            if (IsNoToken()) ++g.ScanPos;
            ++tokens;
        }
    }
    state.SetItemsProcessed(tokens);
}
BENCHMARK(BM_ReadWholeText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirvol::bench

BENCHMARK_MAIN();
