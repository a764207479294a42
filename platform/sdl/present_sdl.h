// How the SDL host puts the field on the screen: from a thread of its own, through the window's
// surface, shared-memory buffers on Wayland, or a streaming texture when a renderer was asked for
// or the video driver offers neither.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace sdlhost {

// Whether the window must be an OpenGL one for the way OpenPresentation will take (an OpenGL
// renderer asked for by SDL_RENDER_DRIVER): decided before the window is made, so that SDL never
// has to make it again.
bool PresentationWantsOpenGl();
// Whether OpenPresentation will try Wayland shared memory first, for a window on videoDriver: on
// Wayland, unless a renderer is asked for. The window then needs neither OpenGL nor SDL's surface.
bool PresentationTriesWaylandShm(const char* videoDriver);
// Called by HostOpenWindow once the window exists: starts the presenting thread. False, with a
// reason, when the field cannot be shown in the window either way.
bool OpenPresentation(SDL_Window* window, std::string* why);
// Called by HostCloseWindow before the window is destroyed: stops the presenting thread.
void ClosePresentation();
// Called when the program has finished a picture (the start of its clock wait, PeekMessageA,
// GdiFlush, Sleep): hands a copy of the 800 x 600 framebuffer to the presenting thread and
// returns at once. A picture equal to the last one handed over is not shown again, unless the
// window has changed since (ShowAgain).
void PresentField(const uint32_t* framebuffer);
// Called on exposure and size changes: the next PresentField shows its picture even if it has
// not changed.
void ShowAgain();
// Waits until every picture handed over is on the screen: for tests and benchmarks that look.
void FinishPresents();
// SDL's window state is shared by the presenting thread and the event pump: whoever touches the
// window (pumping events, fullscreen, size) holds this lock. The presenting thread holds it for
// each put; the pump only tries it, so that a slow put never holds up the game's frame.
std::mutex& WindowLock();
// Which way was taken: "texture (opengl)", "window surface", "wayland shared memory"; for
// benchmarks and test messages.
std::string PresentationName();
// Called by the host with an event worth seeing among the frame times (a frame finished, the
// start of play): adds "MICROSECONDS what" to the frame log, in order with the presents.
void NoteInFrameLog(const char* what);

} // namespace sdlhost
