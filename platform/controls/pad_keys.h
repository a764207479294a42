// What a game pad's controls are to the game, for every host: the D-pad's and the left stick's
// sides hold Left and Right, A and Start are Enter, Back is Escape.
#pragma once

#include "platform/windows_api.h"

namespace controls {

// Each control is a source of its own for the key it holds, like a key of the keyboard.
enum PadControl { padLeft, padRight, stickLeft, stickRight, padA, padStart, padBack, padControls };
constexpr int padControlKey[padControls] = {VK_LEFT,   VK_RIGHT,  VK_LEFT,  VK_RIGHT,
                                            VK_RETURN, VK_RETURN, VK_ESCAPE};

// The controls one pad holds.
struct PadHolds {
    bool held[padControls] = {};
};

// Called by a host for each reading of a pad's left stick across (-32768 to 32767, right
// positive): whether it holds that side (-1 left, +1 right), given whether it held it before. It
// takes hold past about half its travel and lets go under a third, so that a stick resting near
// the threshold does not chatter.
bool StickHolds(int value, int side, bool heldBefore);

// How many controls of a pad hold a virtual key.
int ControlsHolding(const PadHolds& pad, int virtualKey);

} // namespace controls
