// An XInput reading as the pads' controls.
#include "platform/windows/pad_state_win32.h"

namespace winhost {

// Changes nothing itself: ReadPad compares the result with the pad's stored holds and passes the
// controls on to SetControl. Buttons 0x1004, for example, give padLeft and padA held.
controls::PadHolds HoldsOf(const PadReading& reading, const controls::PadHolds& before) {
    controls::PadHolds holds;
    holds.held[controls::padLeft] = (reading.buttons & xinputDpadLeft) != 0;
    holds.held[controls::padRight] = (reading.buttons & xinputDpadRight) != 0;
    // Each side is judged against its own earlier state, never the D-pad's, so before must be this
    // same pad's last holds.
    holds.held[controls::stickLeft] =
        controls::StickHolds(reading.stickX, -1, before.held[controls::stickLeft]);
    holds.held[controls::stickRight] =
        controls::StickHolds(reading.stickX, +1, before.held[controls::stickRight]);
    holds.held[controls::padA] = (reading.buttons & xinputA) != 0;
    holds.held[controls::padStart] = (reading.buttons & xinputStart) != 0;
    holds.held[controls::padBack] = (reading.buttons & xinputBack) != 0;
    return holds;
}

} // namespace winhost
