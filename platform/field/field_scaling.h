// Scaling the 800 x 600 field to the size a host shows it at.
#pragma once

#include <cstdint>

namespace standin {

// Called by a host for what changed in a picture: writes into target (width x height, rows
// targetPitch pixels apart, both 0x00RRGGBB) every target row that field rows
// [firstRow, endRow) contribute to, and returns those target rows in *firstTarget, *endTarget.
// Target rows outside them are left as they were.
void ScaleFieldRows(const uint32_t* field, uint32_t* target, int targetPitch, int width, int height,
                    int firstRow, int endRow, int* firstTarget, int* endTarget);
// The whole field: ScaleFieldRows for every row.
void ScaleField(const uint32_t* field, uint32_t* target, int targetPitch, int width, int height);

} // namespace standin
