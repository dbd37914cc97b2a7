// mirvol-play: the game window in a terminal.
//
//     mirvol-play [--transcript | --brief] [--] [SCENARIO]
//     mirvol-play --check [--] [WALKTHROUGH...]      (none: standard input)
//     mirvol-play --coverage [--] [WALKTHROUGH...]
//     mirvol-play --export-html [--test-page] [--allow-outside] [--] GAME OUT.html
//                                 (the game as one web page; with --test-page
//                                 a page for tests, that also plays a
//                                 walkthrough given in its address)
//     mirvol-play --help | --version
#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "play/coverage.h"
#include "play/first_block.h"
#include "play/terminal.h"
#include "play/transcript.h"
#include "play/walkthrough.h"
#include "scenario/command_line.h"
#include "scenario/unicode.h"
#include "scenario/web_page.h"

namespace {

constexpr char kUsage[] =
    "usage: mirvol-play [--transcript | --brief] [--] [SCENARIO]\n"
    "       mirvol-play --check [--] [WALKTHROUGH...]\n"
    "       mirvol-play --coverage [--] [WALKTHROUGH...]\n"
    "       mirvol-play --export-html [--test-page] [--allow-outside] [--] GAME OUT.html\n"
    "       mirvol-play --help | --version\n";

constexpr std::array<mirvol::OptionSpec, 7> kOptions = {{{"--transcript"},
                                                         {"--brief"},
                                                         {"--check"},
                                                         {"--coverage"},
                                                         {"--export-html"},
                                                         {"--test-page"},
                                                         {"--allow-outside"}}};

int Usage() {
    std::cerr << kUsage;
    return 2;
}

// Publishes the game, its start drawn before the page's runtime is ready
// when it is the same every time; messages go to standard error as the
// compiler writes them.
int ExportHtml(const std::string& game, const std::string& target, mirvol::WebPageUse use,
               bool allowOutside) {
    const std::string runtime = mirvol::FindWebRuntime(MIRVOL_WEB_INSTALLED_DIR);
    mirvol::WebExportOptions options;
    options.allowOutside = allowOutside;
    options.use = use;
    options.firstBlock = mirvol::PublishedFirstBlock(game);
    const mirvol::WebExport result = mirvol::ExportWebPage(game, runtime, target, options);
    for (const std::string& name : result.missing)
        std::cerr << game << ": предупреждение: "
                  << mirvol::Utf8FromWin(mirvol::kWebNoContinuationText) << ' '
                  << mirvol::Utf8FromWin(name) << '\n';
    if (result.written) return 0;
    if (result.place) {  // the game does not load: where the player says
        std::cerr << result.place->file << ':' << result.place->line << ':' << result.place->column
                  << ": ошибка: " << mirvol::Utf8FromWin(result.error) << '\n';
        return 1;
    }
    if (!result.outside.empty()) {
        std::cerr << game << ": ошибка: " << mirvol::Utf8FromWin(result.error) << " --allow-outside\n";
        for (const std::string& file : result.outside) std::cerr << "  " << file << '\n';
        return 1;
    }
    const std::string& file = result.error == mirvol::kWebNoGameText ? game
                              : result.error == mirvol::kWebWriteFailedText ? target
                                                                           : runtime;
    std::cerr << (file.empty() ? std::string(MIRVOL_WEB_INSTALLED_DIR) : file)
              << ": ошибка: " << mirvol::Utf8FromWin(result.error) << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const mirvol::CommandLine line = mirvol::ReadCommandLine(argc, argv, kOptions);
    if (const auto answered = mirvol::AnswerCommandLine("mirvol-play", line, kUsage, std::cout, std::cerr))
        return *answered;
    // One mode at most ("--test-page" only beside "--export-html"); empty
    // names are no files.
    const bool testPage = line.Has("--test-page");
    const bool allowOutside = line.Has("--allow-outside");
    if (line.options.size() > 1u + testPage + allowOutside) return Usage();
    std::string mode;
    for (const auto& option : line.options)
        if (option.first != "--test-page" && option.first != "--allow-outside") mode = option.first;
    if ((testPage || allowOutside) && mode != "--export-html") return Usage();
    const std::vector<std::string>& files = line.names;
    for (const std::string& file : files)
        if (file.empty()) return Usage();
    if (mode == "--export-html")
        return files.size() == 2 ? ExportHtml(files[0], files[1],
                                              testPage ? mirvol::WebPageUse::Tests
                                                       : mirvol::WebPageUse::Published,
                                              allowOutside)
                                 : Usage();
    const bool walkthroughs = mode == "--check" || mode == "--coverage";
    if (!walkthroughs && files.size() > 1) return Usage();
    const std::string scenario = files.empty() || walkthroughs ? "" : files[0];

    std::ios::sync_with_stdio(false);
    if (mode == "--check") return mirvol::CheckWalkthroughs(files, std::cout) == 0 ? 0 : 1;
    if (mode == "--coverage") return mirvol::ReportCoverage(files, std::cout);
    if (mode == "--brief") {
        mirvol::PlayBrief(std::cin, scenario);
        return 0;
    }
    if (mode.empty()) {
        std::ios::sync_with_stdio(true);
        return mirvol::PlayInteractive(scenario);
    }
    mirvol::PlayTranscript(std::cin, std::cout, scenario);
    return 0;
}
