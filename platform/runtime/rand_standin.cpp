// srand and rand for every program on the stand-in, on the generator every build shares: a
// definition in the program takes the place of the C library's (glibc's, emscripten's), as it
// does for any function an archive or a shared library also provides. (vod.exe's host points the
// game's calls of its C runtime's srand and rand at the same generator.)
//
// <cstdlib> is not included: its declarations differ in their exception specifications from
// one C library to the next, and these definitions must match all of them.
#include "platform/runtime/random_generator.h"

extern "C" {

// Called by the game's set-up, with the tick count at start.
void srand(unsigned int seed) {
    runtime::SeedRandom(seed);
}

// Called by the game's set-up for the ball's start column.
int rand() {
    return runtime::NextRandom();
}

} // extern "C"
