// A replay's pace, the same in every host that replays: its own, or four times as fast once the
// player has pressed F (and its own again at the next F). The game clock a replay shows runs that
// many times as fast as the host's, so a replay played fast takes its frames sooner.
#pragma once

#include <cstdint>

namespace record {

constexpr uint64_t fastReplaySpeed = 4;

// Called by a host's keyboard for each key that goes down for the program: while a game is
// replayed, F switches between its own pace and four times as fast (its repeats switch nothing).
// True when the key was taken so: the game does not see it.
bool TakeReplayPaceKey(int virtualKey, bool repeat);

// 1, or fastReplaySpeed while a replay is played fast.
uint64_t ReplaySpeed();

// Called by a host's clock with the game's time (less the time it stood still): the time the game
// is to see. Live it is that time; from a replay's first reading on it runs ReplaySpeed times as
// fast as that since the reading before, and keeps doing so if the replay ends and the game goes
// on live, so that the game's clock never goes back.
uint64_t ReplayClock(uint64_t gameTime);

} // namespace record
