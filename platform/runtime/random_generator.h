// The one random generator of every build of vod, vod.exe and the page included: the additive
// feedback generator that GNU's C library gives rand(), with which the game's whole-game
// regressions were first recorded. A start tick therefore gives the same game on every host.
#pragma once

namespace runtime {

// Called through srand by the game's set-up, with the tick count at start (0 counts as 1).
void SeedRandom(unsigned int seed);
// Called through rand by the game's set-up for the ball's start column: 0 to 2147483647.
int NextRandom();

} // namespace runtime
