// srand and rand as the Windows C runtime (msvcrt.dll) defines them, for every program on the
// stand-in: vod.exe takes its random choices from that runtime, so with this generator one start
// tick gives one game on every host. A definition in the program takes the place of the C
// library's (glibc's, emscripten's), as it does for any function an archive or a shared library
// also provides.
//
// <cstdlib> is not included: its declarations differ in their exception specifications from
// one C library to the next, and these definitions must match all of them.

namespace {

// The runtime's seed before any srand.
unsigned int seed = 1;

} // namespace

extern "C" {

// Called by the game's set-up, with the tick count at start.
void srand(unsigned int newSeed) {
    seed = newSeed;
}

// Called by the game's set-up for the ball's start column: the runtime's linear congruential
// step, whose value is the high half of the seed without its sign bit.
int rand() {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
}

} // extern "C"
