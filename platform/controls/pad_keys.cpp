// The pads' keys.
#include "platform/controls/pad_keys.h"

namespace controls {

namespace {

constexpr int stickPress = 16384;
constexpr int stickRelease = 11000;

} // namespace

bool StickHolds(int value, int side, bool heldBefore) {
    return value * side > (heldBefore ? stickRelease : stickPress);
}

int ControlsHolding(const PadHolds& pad, int virtualKey) {
    int holding = 0;
    for (int control = 0; control < padControls; ++control) {
        holding += pad.held[control] && padControlKey[control] == virtualKey;
    }
    return holding;
}

} // namespace controls
