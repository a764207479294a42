// The SDL host's event pump: HostPoll takes SDL's events and hands each to the service it is for
// (keyboard, pads, the window), and HostPresent puts the picture on the screen.
#include "platform/controls/pause.h"
#include "platform/host.h"
#include "platform/sdl/host_sdl.h"
#include "platform/sdl/present_sdl.h"
#include "platform/sdl/signals_sdl.h"

namespace {

bool closeAskedBySignal = false;

void OnWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        standin::RequestClose();
        if (controls::StandingStill()) {
            controls::NoteEnding();
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        sdlhost::DrawAtWindowSize();
        sdlhost::ShowAgain();
        standin::InvalidateAll();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        sdlhost::ShowAgain();
        standin::InvalidateAll();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        sdlhost::ReleaseAllKeys();
        break;
    default:
        break;
    }
}

} // namespace

namespace sdlhost {

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        OnKeyDown(event.key);
        break;
    case SDL_KEYUP:
        OnKeyUp(event.key);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        OnPadAdded(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        OnPadRemoved(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        OnPadButton(event.cbutton);
        break;
    case SDL_CONTROLLERAXISMOTION:
        OnPadAxis(event.caxis);
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(event.window);
        break;
    default:
        break;
    }
}

void CloseOnSignal() {
    if (SignalArrived() && !closeAskedBySignal) {
        closeAskedBySignal = true;
        standin::RequestClose();
    }
}

} // namespace sdlhost

// Called by PeekMessageA and GetAsyncKeyState, several times per frame; blocks while the
// program stands still.
void HostPoll() {
    if (sdlhost::GameWindow() == nullptr) {
        return;
    }
    sdlhost::CloseOnSignal();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        sdlhost::HandleEvent(event);
    }
    controls::SetOutOfSight(sdlhost::WindowOutOfSight());
    if (controls::ShouldStandStill()) {
        sdlhost::StandStill();
    }
}

// Called as the program starts waiting on a finished frame, by PeekMessageA once per loop
// iteration, by GdiFlush and by Sleep.
void HostPresent(const standin::Picture& picture, std::span<const standin::RowBand> changed) {
    sdlhost::PresentField(picture, changed);
}
