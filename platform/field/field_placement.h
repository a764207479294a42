// Where a host shows the 800 x 600 field inside a window or page of any size.
#pragma once

namespace standin {

// A rectangle of the host's output, in its pixels.
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Called by the SDL and browser hosts whenever their output's size may have changed, with that
// size in pixels. The field keeps its aspect and is centred with black bars: at the largest whole
// multiple when the output holds at least twice the field, so that pixels stay square and crisp,
// else as large as fits. Never empty, whatever the output.
Placement FieldPlacement(int outputWidth, int outputHeight);

} // namespace standin
