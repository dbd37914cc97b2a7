// mirvol-play: the game window in a terminal.
//
//     mirvol-play [--transcript | --brief] [SCENARIO]
//     mirvol-play --check [WALKTHROUGH...]      (none: standard input)
//     mirvol-play --coverage [WALKTHROUGH...]
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "play/coverage.h"
#include "play/terminal.h"
#include "play/transcript.h"
#include "play/walkthrough.h"

namespace {

int Usage() {
    std::cerr << "usage: mirvol-play [--transcript | --brief] [SCENARIO]\n"
                 "       mirvol-play --check [WALKTHROUGH...]\n"
                 "       mirvol-play --coverage [WALKTHROUGH...]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const bool option = std::strncmp(argv[i], "--", 2) == 0;
        if (option && mode.empty() &&
            (std::strcmp(argv[i], "--transcript") == 0 || std::strcmp(argv[i], "--brief") == 0 ||
             std::strcmp(argv[i], "--check") == 0 || std::strcmp(argv[i], "--coverage") == 0)) {
            mode = argv[i];
        } else if (!option && argv[i][0] != '\0' && argv[i][0] != '-') {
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
