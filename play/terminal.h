// Interactive play in a UTF-8 terminal: after each command the new lines of
// the story, then one compact line each for what is seen, what is carried
// and the ways out.  Message boxes print as "[caption] text".
#pragma once

#include <istream>
#include <string>

namespace mirvol {

// Plays until end of input or until the player declines another game.
// `scenario` may be empty: the player then starts one with ":new FILE".
// Answers the exit status.
int PlayInteractive(const std::string& scenario);

// The short transcript for people: script lines from `in` (a first ":run
// SCENARIO" when `scenario` is not empty), each as "> " and the line, the
// lines the story gained (the whole MainPane after a blank line when it was
// redrawn), message boxes as "[caption] text", then one line of what is
// seen, carried and the ways out.  ";;" and ":expect" lines as in the
// transcript.  Written to standard output.
void PlayBrief(std::istream& in, const std::string& scenario);

}  // namespace mirvol
