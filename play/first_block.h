// The block a published page draws before its runtime is ready.
//
// The page's runtime starts a game with ":run NAME" in a fresh session and
// draws the block it answers.  The same session, run here, makes that block
// when the game is published, so the page can show the first location at
// once and take the real block when its runtime is ready.
#pragma once

#include <string>

namespace mirvol {

// The block of ":run NAME" (NAME: the game's file name, as the page opens
// it) for `game`, played in a fresh session.  Empty when the page must
// start as a page without one: the start shows a box (an error or a
// message, which may name a place on this machine) or leaves no game
// window, or two starts in fresh sessions do not give the same block.  A
// game in progress is set aside meanwhile and put back as it was (call it
// between two commands, on the game's thread).
std::string PublishedFirstBlock(const std::string& game);

}  // namespace mirvol
