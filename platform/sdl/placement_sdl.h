// Where the SDL host shows the 800 x 600 field inside a window of any size.
#pragma once

#include <SDL.h>

namespace sdlhost {

// Called by the SDL host on every present with the renderer's output size in pixels. The field
// keeps its aspect and is centred with black bars: at the largest whole multiple when the output
// holds at least twice the field, so that pixels stay square and crisp, else as large as fits.
SDL_Rect FieldPlacement(int outputWidth, int outputHeight);

} // namespace sdlhost
