// The scenario's own verbs: action entries ('@').
#pragma once

namespace mirvol {

// Action runs nested deeper than this end the command with a script error,
// so an action that leads back into itself cannot exhaust the stack.
constexpr int kMaxRunDepth = 64;

// Runs the action whose slot + 1 is in CurrentToken.Code.  The object word is
// the first token of commandText.  `typed`: the player typed it (messages
// are printed only then).  ScanPos is put back on return.
void RunAction(const char* commandText, bool typed);

// Reads an alternative clause ("иначе" action ...) at ScanPos and runs it.
void RunAlternative(const char* objectWord);

}  // namespace mirvol
