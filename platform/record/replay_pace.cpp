// A replay's pace and the clock it gives the game: F's switch, counted once for every host.
#include "platform/record/replay_pace.h"

#include "platform/record/game_record.h"

namespace {

uint64_t speed = 1;
// The replay's clock: the game's time, running speed times as fast since the last reading.
bool clockStarted = false;
uint64_t lastGameTime = 0;
uint64_t replayTime = 0;

} // namespace

bool record::TakeReplayPaceKey(int virtualKey, bool repeat) {
    if (!Replaying() || virtualKey != 'F') {
        return false;
    }
    if (!repeat) {
        speed = speed == 1 ? fastReplaySpeed : 1;
    }
    return true;
}

uint64_t record::ReplaySpeed() {
    return speed;
}

uint64_t record::ReplayClock(uint64_t gameTime) {
    if (!clockStarted) {
        if (!Replaying()) {
            return gameTime;
        }
        clockStarted = true;
        lastGameTime = gameTime;
        replayTime = gameTime;
    }
    replayTime += (gameTime - lastGameTime) * speed;
    lastGameTime = gameTime;
    return replayTime;
}
