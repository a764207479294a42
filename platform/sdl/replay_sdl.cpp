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

std::string replayPath;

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

} // namespace sdlhost
