// The frame log of the tests' and benchmarks' programs on the SDL host (vod-frame-log and the
// tests' own): VOD_FRAME_LOG names a file that gets a line "MICROSECONDS what" (the monotonic
// clock) for each picture put on the screen ("shown") and each of the host's events, for
// measuring the frame pacing from outside. Nothing is written unless it is set.
#include "platform/sdl/present_sdl.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

FILE* frameLog = nullptr;
bool frameLogOpened = false;

FILE* FrameLog() {
    if (!frameLogOpened) {
        frameLogOpened = true;
        const char* path = getenv("VOD_FRAME_LOG");
        frameLog = path != nullptr && *path != '\0' ? fopen(path, "w") : nullptr;
        // A line at a time, for a test that follows the run as it goes (a pause, a resume).
        if (frameLog != nullptr) {
            setvbuf(frameLog, nullptr, _IOLBF, 0);
        }
    }
    return frameLog;
}

} // namespace

void sdlhost::NoteInFrameLog(const char* what) {
    if (FrameLog() == nullptr) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(frameLog, "%lld %s\n",
            static_cast<long long>(now.tv_sec) * 1000000 +
                static_cast<long long>(now.tv_nsec) / 1000,
            what);
}
