// The web page's game: one scripted game window in WebAssembly.
//
// The page writes the published game's files into the in-memory file system
// and hands every player action over as a script line (":run FILE", a typed
// command, ":close"); each answer is the line's transcript block, from which
// the page draws its panes, its boxes and whether the game window is shown.
// The block is the terminal player's, so a walkthrough played in the page
// gives the terminal player's transcript.
#include <emscripten/emscripten.h>

#include <string>

#include "play/transcript.h"

namespace {

mirvol::TranscriptSession& Session() {
    static mirvol::TranscriptSession session;
    return session;
}

std::string lastBlock;  // the answer handed to the page, kept until the next

}  // namespace

extern "C" {

// Carries out one script line (UTF-8) and answers its block (UTF-8).
EMSCRIPTEN_KEEPALIVE const char* mirvol_play_line(const char* line) {
    lastBlock.clear();
    Session().Play(line, lastBlock);
    return lastBlock.c_str();
}

}  // extern "C"

int main() { return 0; }
