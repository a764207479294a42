// Starting SDL's video for the SDL host, with the reasons when no display can be had.
#pragma once

#include <string>

namespace sdlhost {

// Called by HostOpenWindow: starts SDL's video on the display system the user asked for
// (SDL_VIDEODRIVER), or the first that shows a window. False, with one line saying which display
// systems were tried and what each answered, when none could be had.
bool StartVideo(std::string* why);

} // namespace sdlhost
