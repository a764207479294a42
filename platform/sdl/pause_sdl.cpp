// The SDL host standing still: while the player has paused the game or its window is minimised or
// hidden, HostPoll blocks here with the clock stopped, the sound held and the keys let go.
#include "platform/controls/pause.h"
#include "platform/host.h"
#include "platform/sdl/host_sdl.h"
#include "platform/sdl/present_sdl.h"
#include "platform/sdl/signals_sdl.h"
#include "platform/sdl/sound_sdl.h"

#include <cstdio>

namespace {

// "what TICK" in the frame log, with the program's tick count.
void NoteTickInFrameLog(const char* what) {
    char line[48];
    snprintf(line, sizeof line, "%s %u", what, static_cast<unsigned>(sdlhost::GameMilliseconds()));
    sdlhost::NoteInFrameLog(line);
}

} // namespace

namespace sdlhost {

// Takes the window's events until the game may go on or is to end (Escape, the close button, a
// signal), then goes on from the same millisecond.
void StandStill() {
    ReleaseAllKeys();
    controls::StartStandingStill(MonotonicMilliseconds());
    NoteTickInFrameLog("paused");
    HoldSound(true);
    while (GameWindow() != nullptr && controls::ShouldStandStill()) {
        if (SignalArrived()) {
            CloseOnSignal();
            controls::NoteEnding();
            break;
        }
        // The sign, and the picture again where the window was uncovered or resized.
        PresentField(standin::CurrentPicture(), {});
        // Polled, with a short sleep between: SDL's own wait wakes itself with an event sent to
        // the window over a second connection, which can reach the X server after the window
        // has gone (closed while paused), and Xlib then ends the process at SDL's exit.
        SDL_Event event;
        bool any = false;
        while (SDL_PollEvent(&event)) {
            HandleEvent(event);
            controls::SetOutOfSight(WindowOutOfSight());
            any = true;
        }
        if (!any) {
            SDL_Delay(10);
        }
    }
    HoldSound(false);
    controls::StopStandingStill(MonotonicMilliseconds());
    NoteTickInFrameLog("resumed");
    if (GameWindow() != nullptr) {
        PresentField(standin::CurrentPicture(), {});
    }
}

} // namespace sdlhost
