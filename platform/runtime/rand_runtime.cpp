// srand and rand for every program, vod.exe included, on the generator every build shares: a
// definition in the program takes the place of the C library's (glibc's, emscripten's, the
// Windows C runtime's), as it does for any function an archive or a shared library also provides.
//
// <cstdlib> is not included: its declarations differ in their noexcept and throw() from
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
