// What an XInput pad's reading holds of the pads' controls (platform/controls/pad_keys.h): plain
// arithmetic on XInput's button bits and stick, so that it is tested natively as well.
#pragma once

#include "platform/controls/pad_keys.h"

#include <cstdint>

namespace winhost {

// XInput's button bits (XINPUT_GAMEPAD's wButtons) the game's controls use.
constexpr uint16_t xinputDpadLeft = 0x0004;
constexpr uint16_t xinputDpadRight = 0x0008;
constexpr uint16_t xinputStart = 0x0010;
constexpr uint16_t xinputBack = 0x0020;
constexpr uint16_t xinputA = 0x1000;

// One reading of a pad: its buttons and its left stick across (-32768 to 32767, right positive).
struct PadReading {
    uint16_t buttons = 0;
    int16_t stickX = 0;
};

// Called by the pads' service for each reading: the controls it holds, the stick's sides with
// their hold and let-go thresholds (controls::StickHolds) judged against what was held before.
controls::PadHolds HoldsOf(const PadReading& reading, const controls::PadHolds& before);

} // namespace winhost
