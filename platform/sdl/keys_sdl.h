// Virtual-key codes for SDL keys: what the SDL host reports to the window manager for each key.
#pragma once

#include <SDL.h>

namespace sdlhost {

// Called by the SDL host for every key press and release. Letters follow the keyboard layout, as
// the platform's virtual keys do, and fall back to the key's position on layouts without Latin
// letters; the digit row and punctuation go by position. 0 for keys vod has no code for.
int VirtualKeyOf(SDL_Keycode key, SDL_Scancode scancode);

} // namespace sdlhost
