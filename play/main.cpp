// mirvol-play: the terminal player.  Implemented with the play issue.
#include <cstdio>

int main() {
    std::puts("mirvol-play: not built yet");
    return 0;
}
