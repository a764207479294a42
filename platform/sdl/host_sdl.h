// What the SDL host's services (clock, video, keyboard, pads, pause, presentation, sound) ask of
// each other; the rest of the program sees only platform/host.h.
#pragma once

#include "platform/declarations/win32_standin.h"

#include <SDL.h>

#include <cstdint>

namespace sdlhost {

// ---- The clock (clock_sdl.cpp) ----
// The monotonic clock in milliseconds.
uint64_t MonotonicMilliseconds();
// The program's tick count: milliseconds since the system started, less the time it stood still.
DWORD GameMilliseconds();

// ---- The window (window_sdl.cpp) ----
// The game's window, or nullptr before it opens and after it closes.
SDL_Window* GameWindow();
// Called on the fullscreen key: fullscreen on the window's display, or back.
void ToggleFullscreen();
// Called when the window's size changes: the picture is drawn at the field's size in the window.
void DrawAtWindowSize();
// Whether the window is minimised or hidden.
bool WindowOutOfSight();

// ---- The keyboard (keyboard_sdl.cpp) ----
void OnKeyDown(const SDL_KeyboardEvent& key);
void OnKeyUp(const SDL_KeyboardEvent& key);
// Whether a key of the keyboard holds this virtual key.
bool KeyboardHolds(int virtualKey);
// Called when the window loses the focus and as the game starts to stand still: without the
// focus no releases arrive, so every key held (keyboard and pads) is let go now.
void ReleaseAllKeys();
// Called when the window opens: no key is held.
void ForgetKeys();

// ---- Game pads (pads_sdl.cpp) ----
// Called as the first frame is on the screen: pads come and go from then on.
void StartGamepads();
// Called as the window closes.
void StopGamepads();
void OnPadAdded(int deviceIndex);
void OnPadRemoved(SDL_JoystickID id);
void OnPadButton(const SDL_ControllerButtonEvent& button);
void OnPadAxis(const SDL_ControllerAxisEvent& axis);
// How many pad controls hold this virtual key.
int PadsHolding(int virtualKey);
// Lets go of every pad control, each as its key would be let go.
void ReleasePads();

// ---- Standing still (pause_sdl.cpp) ----
// Called by HostPoll while the game is to stand still: blocks, taking the window's events, until
// it may go on or is to end.
void StandStill();

// ---- Events (host_sdl.cpp) ----
// Called by HostPoll and while standing still, for every SDL event.
void HandleEvent(const SDL_Event& event);
// A signal closes the window as its close button does, once.
void CloseOnSignal();

} // namespace sdlhost
