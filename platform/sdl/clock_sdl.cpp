// The SDL host's clock and waits: the tick count, the sleep of a busy-wait from one millisecond to
// the next, and Sleep.
#include "platform/controls/pause.h"
#include "platform/host.h"
#include "platform/record/replay_pace.h"
#include "platform/sdl/host_sdl.h"
#include "platform/sdl/present_sdl.h"
#include "platform/sdl/signals_sdl.h"
#include "platform/sdl/sound_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace {

// Blocks until the monotonic clock passes its next whole millisecond, where the tick count
// changes: a busy-wait on the clock then reads each value once instead of spinning a core.
void SleepToNextMillisecond() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec until{now.tv_sec, (now.tv_nsec / 1000000 + 1) * 1000000};
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

namespace sdlhost {

uint64_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// Wraps at 32 bits like the platform's tick count; the program seeds its random generator with
// it, so it must differ from run to run. It does not move while the program stands still, and
// whole milliseconds are taken out, so it still changes where the monotonic clock's does.
DWORD GameMilliseconds() {
    return static_cast<DWORD>(record::ReplayClock(controls::TimeNotStill(MonotonicMilliseconds())));
}

} // namespace sdlhost

// Called by the window manager and the trace whenever they need the time.
DWORD HostNow() {
    return sdlhost::GameMilliseconds();
}

DWORD HostTickCount() {
    return sdlhost::GameMilliseconds();
}

// Called by GetTickCount while the program busy-waits on a finished frame, which HostPresent has
// just put on the screen. The wait sleeps from one millisecond to the next: the program sees
// every tick count it would have seen spinning, and its frame ends on the same millisecond.
void HostWaitOnClock(bool startOfWait) {
    if (startOfWait) {
        sdlhost::NoteInFrameLog("finished");
        // The first frame is on the screen; its wait has time for the audio device.
        static bool soundPrepared = false;
        if (!soundPrepared) {
            soundPrepared = true;
            sdlhost::PrepareSoundDevice();
            sdlhost::StartGamepads();
        }
    }
    SleepToNextMillisecond();
}

// Called by Sleep, which only the end screens do: cut short by SIGINT or SIGTERM, so that the
// game ends at once with the end screen's own status. The display is looked at every tenth of a
// second meanwhile: one lost during the screen ends the game at once with its one line, as in
// play, rather than after the screen as if it had ended well.
void HostSleep(DWORD milliseconds) {
    uint64_t until = sdlhost::MonotonicMilliseconds() + milliseconds / record::ReplaySpeed();
    constexpr uint64_t lookEvery = 100;
    while (!sdlhost::SignalArrived()) {
        uint64_t now = sdlhost::MonotonicMilliseconds();
        if (now >= until) {
            break;
        }
        uint64_t piece = std::min(until - now, lookEvery);
        timespec pause{static_cast<time_t>(piece / 1000),
                       static_cast<long>(piece % 1000) * 1000000};
        // A signal interrupts the sleep (EINTR), and is then seen above.
        nanosleep(&pause, nullptr);
        if (sdlhost::GameWindow() != nullptr) {
            // Events stay queued for HostPoll; a connection found broken ends the game here.
            SDL_PumpEvents();
        }
    }
}
