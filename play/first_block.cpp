#include "play/first_block.h"

#include <filesystem>
#include <string_view>

#include "engine/recorder.h"
#include "engine/snapshot.h"
#include "play/transcript.h"

namespace mirvol {

namespace {

std::string StartBlock(const std::string& game) {
    TranscriptSession session;
    std::string block;
    session.Play(":run " + game, block);
    return block;
}

// Whether the block shows a box, or leaves no game window shown.
bool SaysMoreThanTheGame(std::string_view block) {
    if (block.find("\n! ") != std::string_view::npos) return true;
    return block.find("\n[window] shown\n") == std::string_view::npos;
}

}  // namespace

std::string PublishedFirstBlock(const std::string& game) {
    RecordingDisplay aside;  // the sessions' game has a display of its own
    const GameAside inProgress(aside);
    const std::string first = StartBlock(game);
    if (SaysMoreThanTheGame(first) || StartBlock(game) != first) return {};
    // The line as the page plays it: the game by its file name.
    const std::size_t end = first.find('\n');
    return "> :run " + std::filesystem::path(game).filename().string() + first.substr(end);
}

}  // namespace mirvol
