// How the SDL host puts the field on the screen: through a streaming texture when the renderer
// runs on graphics hardware, else by writing into the window's own surface.
#pragma once

#include <SDL.h>

#include <string>

namespace sdlhost {

// Called by HostOpenWindow once the window exists. False, with a reason, when neither way works.
bool OpenPresentation(SDL_Window* window, std::string* why);
// Called by HostCloseWindow before the window is destroyed.
void ClosePresentation();
// Called by HostPresent, Sleep and GdiFlush: shows the 800 x 600 framebuffer, scaled to the
// window as FieldPlacement says, with black bars. Does nothing when no presentation is open.
void PresentField(const uint32_t* framebuffer);
// Which way was taken: "texture (opengl)", "window surface"; for benchmarks and test messages.
std::string PresentationName();

} // namespace sdlhost
