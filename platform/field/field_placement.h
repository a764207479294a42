// Where a host shows the 800 x 600 field inside a window or page of any size, and where a window
// of the field's size fits on a screen.
#pragma once

namespace standin {

// A rectangle in a host's pixels.
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest scale the field is drawn at; a larger output shows it this large, with bars.
constexpr double largestFieldScale = 6;

// Called by the SDL and browser hosts whenever their output's size may have changed, with that
// size in pixels: the field as large as fits, keeping its aspect, centred with black bars. The
// picture is drawn at that size (SetPictureSize), so any size is sharp. Never empty.
Placement FieldPlacement(int outputWidth, int outputHeight);

// Called by the SDL and Windows hosts before their first window when the player asked for no
// scale: the display's own scale (on Windows its DPI over 96; 1 where the system does not say),
// or, on a screen large enough, the half step at which the field takes about three fifths of the
// usable height, whichever is larger, and never below 1. FitWindow then lowers it to what fits.
double StartScale(double displayScale, const Placement& usable);

// Called by the SDL and Windows hosts before they open their window: where a window whose client
// area is width x height times scale goes, asked for at (x, y), on a screen whose usable area
// (without panels) is usable, with frame widths around the client area of frameX (left and right
// together) and frameY (caption and bottom). Where the window fits as asked it stays so; else it is
// moved onto the usable area, and where even that is too small, the scale is lowered until the
// window fits. Returns the outer corner's place and the client area's size; *fittedScale is the
// scale used.
Placement FitWindow(int x, int y, int width, int height, double scale, const Placement& usable,
                    int frameX, int frameY, double* fittedScale);

} // namespace standin
