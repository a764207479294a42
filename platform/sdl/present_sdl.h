// How the SDL host puts the field on the screen: through the window's surface, or a streaming
// texture when a renderer was asked for or the video driver has no surface.
#pragma once

#include "platform/host.h"

#include <SDL.h>

#include <span>
#include <string>

namespace sdlhost {

// Whether the window must be an OpenGL one for the way OpenPresentation will take (an OpenGL
// renderer asked for by SDL_RENDER_DRIVER): decided before the window is made, so that SDL never
// has to make it again.
bool PresentationWantsOpenGl();
// Called by HostOpenWindow once the window exists. False, with a reason, when the field cannot
// be shown in the window either way.
bool OpenPresentation(SDL_Window* window, std::string* why);
// Called by HostCloseWindow before the window is destroyed.
void ClosePresentation();
// Called by the host when the window opens and whenever its size changes: the size the field has
// in the window, in its pixels, which the host asks the picture to be drawn at.
void FieldSizeInWindow(int* width, int* height);
// Called by HostPresent with the program's picture and the rows drawn on since the last call:
// puts the rows that changed on the screen before it returns, with the sign over them
// (controls::WantedSign), drawn over the picture's rows as they are put and taken away by
// putting those rows again. A picture equal to the one shown is not put again, unless the window
// (ShowAgain) or the sign has changed since. The host calls it with no rows while the program
// stands still, for the sign.
void PresentField(const standin::Picture& picture, std::span<const standin::RowBand> drawn);
// Called on exposure and size changes: the next PresentField shows its whole picture even if it
// has not changed.
void ShowAgain();
// Which way was taken: "texture (opengl)", "window surface"; for benchmarks and test messages.
std::string PresentationName();
// Called by the presentation for each picture put on the screen ("shown") and by the host with an
// event worth seeing among the frame times (a frame finished, the start of play, a pause): in the
// tests' and benchmarks' programs (frame_log_sdl.cpp), "MICROSECONDS what" in the file that
// VOD_FRAME_LOG names; in vod itself, nothing (no_frame_log_sdl.cpp).
void NoteInFrameLog(const char* what);

} // namespace sdlhost
