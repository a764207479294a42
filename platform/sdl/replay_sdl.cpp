// vod --replay: a recorded game played back in the window, at its own pace or four times as fast
// (F), paused with P as a game is; Escape and the close button end it as they end a game (the
// window manager hands them to the game and its live input from then on).
#include "platform/host.h"
#include "platform/record/game_record.h"
#include "platform/record/recording_file.h"
#include "platform/sdl/host_sdl.h"
#include "platform/sdl/record_sdl.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int cannotReplayStatus = 2;
constexpr uint64_t fastSpeed = 4;

std::string replayPath;
uint64_t speed = 1;
// The replay's clock: the game's time, running speed times as fast since the last reading.
bool clockStarted = false;
uint64_t lastGameTime = 0;
uint64_t replayTime = 0;

void StopOutOfSync(uint32_t frame) {
    fprintf(stderr, "vod: cannot replay %s: out of sync at frame %u\n", replayPath.c_str(),
            static_cast<unsigned>(frame));
    fflush(stderr);
    HostCloseSound();
    _exit(cannotReplayStatus);
}

} // namespace

namespace sdlhost {

bool StartReplay(const std::string& path) {
    record::Recording recording;
    std::string error;
    if (!record::ReadRecordingFile(path, &recording, &error)) {
        fprintf(stderr, "vod: cannot replay %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    replayPath = path;
    record::StartReplay(std::move(recording), StopOutOfSync);
    return true;
}

bool TakeReplayKey(int virtualKey, bool repeat) {
    if (!record::Replaying() || virtualKey != 'F') {
        return false;
    }
    if (!repeat) {
        speed = speed == 1 ? fastSpeed : 1;
    }
    return true;
}

uint64_t ReplayTime(uint64_t gameTime) {
    if (!clockStarted) {
        clockStarted = true;
        lastGameTime = gameTime;
        replayTime = gameTime;
    }
    replayTime += (gameTime - lastGameTime) * speed;
    lastGameTime = gameTime;
    return replayTime;
}

uint64_t ReplaySpeed() {
    return speed;
}

} // namespace sdlhost
