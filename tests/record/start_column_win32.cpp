// The ball's start column as vod.exe's build of the generator gives it: for each start tick on the
// command line, "TICK COLUMN" on a line, as the game's set-up computes it (srand with the tick,
// then 300 + rand() % 200).
#include "platform/runtime/random_generator.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        unsigned long tick = strtoul(argv[i], nullptr, 10);
        runtime::SeedRandom(static_cast<unsigned int>(tick));
        printf("%lu %d\n", tick, 300 + runtime::NextRandom() % 200);
    }
    return fflush(stdout) == 0 ? 0 : 1;
}
