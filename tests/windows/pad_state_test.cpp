// The Windows host's reading of an XInput pad, natively: which controls a reading holds, and the
// stick's hold and let-go thresholds against what it held before.
#include "platform/windows/pad_state_win32.h"

#include <gtest/gtest.h>

namespace {

using winhost::PadReading;

TEST(PadState, ButtonsHoldTheirControlsAndKeys) {
    controls::PadHolds none;
    struct Case {
        uint16_t buttons;
        int key;
        int holding;
    };
    const Case cases[] = {
        {winhost::xinputDpadLeft, VK_LEFT, 1},
        {winhost::xinputDpadRight, VK_RIGHT, 1},
        {winhost::xinputA, VK_RETURN, 1},
        {winhost::xinputStart, VK_RETURN, 1},
        {winhost::xinputA | winhost::xinputStart, VK_RETURN, 2},
        {winhost::xinputBack, VK_ESCAPE, 1},
        // Buttons the game has no key for (X, Y, the shoulders) hold nothing.
        {0x4000 | 0x8000 | 0x0100 | 0x0200, VK_RETURN, 0},
    };
    for (const Case& c : cases) {
        controls::PadHolds holds = winhost::HoldsOf(PadReading{c.buttons, 0}, none);
        EXPECT_EQ(controls::ControlsHolding(holds, c.key), c.holding) << "buttons " << c.buttons;
    }
    controls::PadHolds dpadLeft = winhost::HoldsOf(PadReading{winhost::xinputDpadLeft, 0}, none);
    EXPECT_EQ(controls::ControlsHolding(dpadLeft, VK_RIGHT), 0);
}

TEST(PadState, TheStickHoldsPastHalfItsTravelAndLetsGoUnderAThird) {
    // A stick moved step by step: each reading judged against the one before.
    struct Step {
        int16_t x;
        bool left;
        bool right;
    };
    const Step steps[] = {
        {12000, false, false}, // short of taking hold
        {20000, false, true},  // past half its travel
        {12000, false, true},  // held on above a third
        {10000, false, false}, // let go under it
        {-20000, true, false}, {-12000, true, false},
        {0, false, false},     {-32768, true, false}, // the far end on the left
    };
    controls::PadHolds holds;
    for (const Step& step : steps) {
        holds = winhost::HoldsOf(PadReading{0, step.x}, holds);
        EXPECT_EQ(holds.held[controls::stickLeft], step.left) << "stick at " << step.x;
        EXPECT_EQ(holds.held[controls::stickRight], step.right) << "stick at " << step.x;
    }
}

} // namespace
