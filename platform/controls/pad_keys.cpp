// The pads' keys.
#include "platform/controls/pad_keys.h"

namespace controls {

namespace {

// Turns stick readings into held sides and a control's changes into key changes, using two
// thresholds and the other sources holding the same key.
constexpr int stickPress = 16384;
constexpr int stickRelease = 11000;

} // namespace

// Multiplying by side makes a push towards that side positive: -20000 with side -1 gives 20000,
// past stickPress.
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

PadKeyChange ChangePadControl(PadHolds* pad, int control, bool down, const KeySources& sources) {
    if (pad->held[control] == down) {
        return PadKeyChange::none;
    }
    int virtualKey = padControlKey[control];
    // Asked before held is updated, since the sources may count this very control; a release asks
    // again afterwards to see whether another source is left.
    bool heldBefore = sources.keyboardHolds(virtualKey) || sources.padsHolding(virtualKey) > 0;
    pad->held[control] = down;
    if (down) {
        return heldBefore ? PadKeyChange::repeat : PadKeyChange::down;
    }
    return sources.keyboardHolds(virtualKey) || sources.padsHolding(virtualKey) > 0
               ? PadKeyChange::none
               : PadKeyChange::up;
}

} // namespace controls
