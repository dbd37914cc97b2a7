// mirvol-play: the game window in a terminal.
//
//     mirvol-play [--transcript | --brief] [SCENARIO]
//     mirvol-play --check [WALKTHROUGH...]      (none: standard input)
//     mirvol-play --coverage [WALKTHROUGH...]
//     mirvol-play --export-html GAME OUT.html   (the game as one web page)
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "play/coverage.h"
#include "play/terminal.h"
#include "play/transcript.h"
#include "play/walkthrough.h"
#include "scenario/unicode.h"
#include "scenario/web_page.h"

namespace {

int Usage() {
    std::cerr << "usage: mirvol-play [--transcript | --brief] [--] [SCENARIO]\n"
                 "       mirvol-play --check [--] [WALKTHROUGH...]\n"
                 "       mirvol-play --coverage [--] [WALKTHROUGH...]\n"
                 "       mirvol-play --export-html GAME OUT.html\n";
    return 2;
}

// Publishes the game; messages go to standard error as the compiler writes them.
int ExportHtml(const std::string& game, const std::string& target) {
    const std::string runtime = mirvol::FindWebRuntime(MIRVOL_WEB_INSTALLED_DIR);
    const mirvol::WebExport result = mirvol::ExportWebPage(game, runtime, target);
    for (const std::string& name : result.missing)
        std::cerr << game << ": предупреждение: "
                  << mirvol::Utf8FromWin(mirvol::kWebNoContinuationText) << ' '
                  << mirvol::Utf8FromWin(name) << '\n';
    if (result.written) return 0;
    const std::string& file = result.error == mirvol::kWebNoGameText ? game
                              : result.error == mirvol::kWebWriteFailedText ? target
                                                                           : runtime;
    std::cerr << (file.empty() ? std::string(MIRVOL_WEB_INSTALLED_DIR) : file)
              << ": ошибка: " << mirvol::Utf8FromWin(result.error) << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--export-html") == 0)
        return ExportHtml(argv[2], argv[3]);
    std::string mode;
    std::vector<std::string> files;
    bool options = true;  // "--" ends them: a file name may begin with '-'
    for (int i = 1; i < argc; ++i) {
        const bool option = options && std::strncmp(argv[i], "--", 2) == 0;
        if (option && std::strcmp(argv[i], "--") == 0) {
            options = false;
        } else if (option && mode.empty() &&
            (std::strcmp(argv[i], "--transcript") == 0 || std::strcmp(argv[i], "--brief") == 0 ||
             std::strcmp(argv[i], "--check") == 0 || std::strcmp(argv[i], "--coverage") == 0)) {
            mode = argv[i];
        } else if (!option && argv[i][0] != '\0' && (!options || argv[i][0] != '-')) {
            files.emplace_back(argv[i]);
        } else {
            return Usage();
        }
    }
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
