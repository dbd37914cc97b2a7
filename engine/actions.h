// The scenario's own verbs: action entries ('@').
#pragma once

namespace mirvol {

// Action runs nested deeper than this end the command with script error 12,
// so an action that leads back into itself cannot exhaust the stack.
constexpr int kMaxRunDepth = 64;

// One outermost run and everything it starts may run at most this many
// actions: runs that fan out (each starting the next twice) end with the
// same script error instead of running for ages.
constexpr int kMaxRunsPerCommand = 10000;

// Runs the action whose slot + 1 is in CurrentToken.Code.  The object word is
// the first token of commandText (cut at 31 characters; empty at the end of
// the text or of a line).  `typed`: the player typed it (messages are printed
// only then).  ScanPos is put back on return.  A location on an effect line
// leaves out the rest of this run's effects; callers go on from their own
// positions.
void RunAction(const char* commandText, bool typed);

// Reads an alternative clause ("иначе" action ...) at ScanPos and runs it
// quietly; ScanPos ends at the end of that line.  Script error 7 when it
// names no action.
void RunAlternative(const char* objectWord);

// What a run of the action entry at `body` can do with the object word.
enum class ObjectUse {
    kNone,      // nothing: the entry never says "предмет" and names no action
    kTextOnly,  // it is shown in texts at most: whichever word is typed, the
                // run changes the same, raises the same errors and shows the
                // same texts, only their wording differs
    kPlayed,    // it may name an item of a requirement, prohibition or
                // effect, or go on to another run (in doubt, too)
};

// Reads the entry up to the next head that is not a quoted text; the
// cursor and the current token are put back.  A run reads the object word
// as an item only in the token after "нужно", "ненужно", "действие" or
// "превращается", and hands it on only to the actions the entry names.
ObjectUse ObjectWordUse(const char* body);

}  // namespace mirvol
