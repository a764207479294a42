// Scaling the 800 x 600 field to the size it is shown at in the SDL host's window.
#pragma once

#include <cstdint>

namespace sdlhost {

// Field rows [first, end) of a picture that changed.
struct FieldBand {
    int first;
    int end;
};

// Called by the presenting thread for what changed in a picture: writes into target (width x
// height, rows targetPitch pixels apart, both 0x00RRGGBB) every target row that field rows
// [firstRow, endRow) contribute to, and returns those target rows in *firstTarget, *endTarget.
// Target rows outside them are left as they were.
void ScaleFieldRows(const uint32_t* field, uint32_t* target, int targetPitch, int width, int height,
                    int firstRow, int endRow, int* firstTarget, int* endTarget);
// The whole field: ScaleFieldRows for every row.
void ScaleField(const uint32_t* field, uint32_t* target, int targetPitch, int width, int height);

} // namespace sdlhost
