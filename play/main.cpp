// mirvol-play [--transcript] [SCENARIO]: the game window in a terminal.
#include <cstring>
#include <iostream>
#include <string>

#include "play/terminal.h"
#include "play/transcript.h"

int main(int argc, char** argv) {
    bool transcript = false;
    std::string scenario;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--transcript") == 0 && !transcript) {
            transcript = true;
        } else if (scenario.empty() && argv[i][0] != '\0' && argv[i][0] != '-') {
            scenario = argv[i];
        } else {
            std::cerr << "usage: mirvol-play [--transcript] [SCENARIO]\n";
            return 2;
        }
    }
    if (!transcript) return mirvol::PlayInteractive(scenario);
    std::ios::sync_with_stdio(false);
    mirvol::PlayTranscript(std::cin, std::cout, scenario);
    return 0;
}
