// mirvol-check [--map MAP.svg] [--] FILE...: checks scenarios before they are
// played and prints one diagnostic per line, "PATH:LINE:COLUMN: ошибка:
// TEXT".  With --map, the world map of the one scenario named is written as
// an SVG picture too.  Exit status 0 when there is no error, 1 when there is,
// 2 when it cannot run (a file not read, a map not written).
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "check/explore_report.h"
#include "check/world.h"
#include "scenario/command_line.h"
#include "scenario/file_write.h"
#include "scenario/game_files.h"
#include "scenario/map_drawing.h"
#include "scenario/unicode.h"
#include "scenario/world_map.h"

namespace {

using namespace mirvol;

constexpr char kUsage[] =
    "usage: mirvol-check [--map КАРТА.svg] ФАЙЛ...\n"
    "       mirvol-check --explore [ПАРАМЕТРЫ] ИГРА   (все пути игры; --explore --help)\n"
    "       mirvol-check --help | --version\n"
    "Проверяет сценарии и выводит ошибки, предупреждения и примечания\n"
    "в виде ФАЙЛ:СТРОКА:СТОЛБЕЦ: вид: текст.\n"
    "  --map КАРТА.svg  записать ещё и карту мира сценария (один ФАЙЛ) в SVG:\n"
    "                   локации, выходы и переходы, недостижимые локации красным\n"
    "  --               дальше только имена файлов (имя может начинаться с «-»)\n"
    "Код возврата: 0 — ошибок нет, 1 — есть ошибки, 2 — проверка не выполнена\n"
    "(файл не прочитан, карта не записана, неверные ключи).\n";

constexpr std::array<OptionSpec, 1> kOptions = {{{"--map", true}}};

// Draws the scenario's map with the checker's reachability and writes it in
// place of `out`; false, with the reason on standard error, when it fails.
bool WriteMap(const std::string& scenario, const check::WorldGraph& graph, const std::string& out) {
    if (const WriteRefusal refusal =
            CheckReplace(out, CollectGameFiles(scenario).Identities());
        refusal != WriteRefusal::None) {
        std::cerr << "mirvol-check: карта не записана: " << out << ": "
                  << Utf8FromWin(WriteRefusalText(refusal)) << '\n';
        return false;
    }
    const WorldMap map = check::MapOfWorld(graph);
    const MapPicture picture = DrawWorldMapWithin(map, kMapBudget);
    if (picture.svg.empty()) {
        std::cerr << "mirvol-check: карта не нарисована: " << picture.error << '\n';
        return false;
    }
    if (!picture.simpler.empty()) std::cerr << "mirvol-check: карта: " << picture.simpler << '\n';
    if (!ReplaceFile(out, picture.svg)) {
        std::cerr << "mirvol-check: не удалось записать карту в " << out << '\n';
        return false;
    }
    return true;
}

// Set by Ctrl+C or SIGTERM: an exploration stops and reports what it found.
std::atomic<bool> stopExploring{false};
void StopExploring(int) { stopExploring = true; }

}  // namespace

int main(int argc, char** argv) {
    using namespace mirvol::check;
    if (argc > 1 && std::string(argv[1]) == "--explore") {
        std::signal(SIGINT, StopExploring);
        std::signal(SIGTERM, StopExploring);
        return RunExplore({argv + 2, argv + argc}, std::cout, std::cerr, isatty(2), &stopExploring);
    }
    const CommandLine line = ReadCommandLine(argc, argv, kOptions);
    if (const auto answered = AnswerCommandLine("mirvol-check", line, kUsage, std::cout, std::cerr))
        return *answered;
    const std::vector<std::string>& files = line.names;
    std::string mapFile;
    int maps = 0;
    for (const auto& [option, value] : line.options) maps += option == "--map";
    line.Has("--map", &mapFile);
    if (files.empty() || maps > 1 || (maps == 1 && (mapFile.empty() || files.size() != 1))) {
        std::cerr << kUsage;
        return 2;
    }
    bool errors = false;
    bool ran = true;
    WorldGraph first;  // of the first scenario, for its map
    for (std::size_t i = 0; i < files.size(); ++i) {
        Report report = CheckScenario(files[i]);
        for (const Diagnostic& d : report.diagnostics) std::cout << FormatDiagnostic(d) << '\n';
        errors = errors || report.HasErrors();
        ran = ran && report.ran;
        if (i == 0) first = std::move(report.graph);
    }
    std::cout.flush();
    if (!ran) return 2;
    if (!mapFile.empty() && !WriteMap(files.front(), first, mapFile)) return 2;
    return errors ? 1 : 0;
}
