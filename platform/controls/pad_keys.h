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

// What the key a pad's control stands for does as the control goes down or up: each control is a
// source of the key, which goes down with the first source that holds it (a repeat when another
// source held it already) and up with the last.
enum class PadKeyChange { none, down, repeat, up };
// The host's sources of a key: whether its keyboard holds it, and how many pads' controls do.
struct KeySources {
    bool (*keyboardHolds)(int virtualKey);
    int (*padsHolding)(int virtualKey);
};
// Called by a host as it reads a pad's control: the control's new state is kept in pad, and the
// host sends the key's change to the game. The sources are asked only when the control changes.
PadKeyChange ChangePadControl(PadHolds* pad, int control, bool down, const KeySources& sources);

} // namespace controls
