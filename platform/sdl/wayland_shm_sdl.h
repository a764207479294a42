// The SDL host's way onto a Wayland compositor without OpenGL: the field in shared-memory buffers
// attached to the surface of SDL's window.
#pragma once

#include "platform/sdl/scale_sdl.h"

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace sdlhost {

// Called by the presenting thread as it opens, holding the window lock: takes the Wayland surface
// of a window without a renderer. False, with nothing taken, for a window on any other video
// driver or a compositor without shared memory.
bool OpenWaylandShm(SDL_Window* window);
// Called by the presenting thread as it stops: the buffers go, the surface stays SDL's.
void CloseWaylandShm();
// Called by the presenting thread before each put, holding no lock: waits, on this thread only,
// until the compositor has let go of a buffer for a picture of the window's size in pixels.
void AwaitWaylandBuffer(int width, int height);
// Called by the presenting thread holding the window lock and *state, the lock over framebuffer:
// brings the free buffer up to framebuffer (the rows the bands name and any the buffer missed),
// lets go of *state, then attaches the buffer with the bands' rows as its damage (all of it when
// whole) and commits.
void PresentWaylandShm(const uint32_t* framebuffer, const std::vector<FieldBand>& bands, bool whole,
                       std::unique_lock<std::mutex>* state);

} // namespace sdlhost
