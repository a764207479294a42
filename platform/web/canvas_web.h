// The page's canvas as the browser host draws into it: where the field sits in the page, the
// canvas's own pixels (its size in the page times the device's pixel ratio), and presenting the
// rows of the picture that changed.
#pragma once

#include "platform/host.h"

#include <span>

namespace webhost {

// Called by HostOpenWindow, and by the page (through vod_lay_out) whenever the room it has for
// the field changes: a resize, a rotation, a new device pixel ratio. areaWidth x areaHeight is
// that room in device pixels; the field is placed in it, the canvas takes the field's size and
// the whole picture is shown again.
void LayOut(int areaWidth, int areaHeight);

// The canvas's size in its own pixels, which the picture takes; 0 x 0 before the first layout.
void CanvasSize(int* width, int* height);

// Called by HostPresent: shows the rows of picture in changed on the canvas.
void Show(const standin::Picture& picture, std::span<const standin::RowBand> changed);

} // namespace webhost
