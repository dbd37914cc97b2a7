// Interactive play in a UTF-8 terminal: after each command the new lines of
// the story, then one compact line each for what is seen, what is carried
// and the ways out.  Message boxes print as "[caption] text".
#pragma once

#include <string>

namespace mirvol {

// Plays until end of input or until the player declines another game.
// `scenario` may be empty: the player then starts one with ":new FILE".
// Answers the exit status.
int PlayInteractive(const std::string& scenario);

}  // namespace mirvol
