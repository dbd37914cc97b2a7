/*
 * Holds the one global game state; resetting it keeps the display.
 */
#include "engine/state.h"

namespace mirvol {

GameState g;

void ResetGameState() {
    Display* out = g.Out;
    g = GameState{};
    g.Out = out;
}

}  // namespace mirvol
