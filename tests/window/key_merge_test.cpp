// Auto-repeats merged into the key-down still waiting in the queue: the repeat count it carries,
// and a title-like loop (one message per 50 ms frame) that a held key no longer holds up.
#include "tests/test_window.h"

#include <algorithm>
#include <tuple>

namespace hosttest {
namespace {

using KeyMergeTest = HostTest;

// Every message waiting in the queue, taken without dispatching.
std::vector<MSG> TakeAll() {
    std::vector<MSG> all;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        all.push_back(msg);
    }
    return all;
}

WORD RepeatCount(const MSG& msg) {
    return static_cast<WORD>(msg.lParam & 0xFFFF);
}

bool WasDown(const MSG& msg) {
    return (msg.lParam & (1 << 30)) != 0;
}

TEST_F(KeyMergeTest, RepeatsAddToTheWaitingKeyDownsCount) {
    ASSERT_NE(OpenWindow(), nullptr);
    PumpAll();

    // A press and its repeats, none taken yet: one key-down, still saying "first press".
    standin::KeyDown(VK_LEFT, false);
    for (int i = 0; i < 40; ++i) {
        standin::KeyDown(VK_LEFT, true);
    }
    std::vector<MSG> taken = TakeAll();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(RepeatCount(taken[0]), 41);
    EXPECT_FALSE(WasDown(taken[0]));

    // Once it is taken, the next repeat is a message of its own, which later ones join.
    standin::KeyDown(VK_LEFT, true);
    standin::KeyDown(VK_LEFT, true);
    taken = TakeAll();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(RepeatCount(taken[0]), 2);
    EXPECT_TRUE(WasDown(taken[0]));

    // The count stops at its 16 bits rather than wrapping to a key-down of no repeats.
    for (int i = 0; i < 0x10005; ++i) {
        standin::KeyDown(VK_RIGHT, true);
    }
    taken = TakeAll();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(RepeatCount(taken[0]), 0xFFFF);
    EXPECT_TRUE(WasDown(taken[0]));
}

// Merging never reorders: a repeat joins only a key-down of its own key at the end of the queue.
TEST_F(KeyMergeTest, ARepeatAfterOtherInputQueuesAgain) {
    ASSERT_NE(OpenWindow(), nullptr);
    PumpAll();
    standin::KeyDown(VK_LEFT, false);
    standin::KeyDown(VK_LEFT, true);
    standin::KeyDown(VK_F1, false);
    standin::KeyDown(VK_LEFT, true); // after F1's key-down: a new message
    standin::KeyDown(VK_LEFT, true);
    standin::KeyUp(VK_LEFT);
    standin::KeyDown(VK_LEFT, false); // a new press after the release
    standin::KeyDown(VK_LEFT, true);
    standin::RequestClose();
    standin::KeyDown(VK_LEFT, true);

    std::vector<std::tuple<UINT, WPARAM, WORD>> expected = {
        {WM_KEYDOWN, VK_LEFT, 2}, {WM_KEYDOWN, VK_F1, 1},   {WM_KEYDOWN, VK_LEFT, 2},
        {WM_KEYUP, VK_LEFT, 1},   {WM_KEYDOWN, VK_LEFT, 2}, {WM_CLOSE, 0, 0},
        {WM_KEYDOWN, VK_LEFT, 1},
    };
    std::vector<std::tuple<UINT, WPARAM, WORD>> actual;
    for (const MSG& msg : TakeAll()) {
        actual.emplace_back(msg.message, msg.wParam, RepeatCount(msg));
    }
    EXPECT_EQ(actual, expected);
}

struct HeldKeyCase {
    const char* what;
    const char* script; // Left held with auto-repeat for 30 s, then the key that matters at 30 s
};

void PrintTo(const HeldKeyCase& heldKey, std::ostream* out) {
    *out << "Left " << heldKey.what;
}

class HeldKeyOnTheTitle : public HostTest, public ::testing::WithParamInterface<HeldKeyCase> {
  protected:
    // The title loop's shape: one message taken, translated and dispatched (Escape ends it), a
    // 50 ms frame, then Enter, if held, starts play. Returns when it would leave the title.
    void RunTitle() {
        for (int frame = 0; frame < 2000; ++frame) {
            MSG msg;
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                    escapeTakenAt = headless::Now();
                    return;
                }
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            BusyWaitFrame(50);
            if (GetAsyncKeyState(VK_RETURN) & 0x8000) {
                playStartedAt = headless::Now();
                return;
            }
        }
    }
    DWORD escapeTakenAt = 0;
    DWORD playStartedAt = 0;
};

// After a long hold the loop takes a new key within two frames, not after the backlog.
TEST_P(HeldKeyOnTheTitle, EscapeActsWithinTwoFrames) {
    ASSERT_NE(OpenWindow(), nullptr);
    std::string error;
    ASSERT_TRUE(headless::LoadScript(std::string(GetParam().script) + "30000 tap ESCAPE\n", &error))
        << error;
    RunTitle();
    EXPECT_EQ(playStartedAt, 0u);
    EXPECT_GE(escapeTakenAt, 30000u);
    EXPECT_LE(escapeTakenAt, 30100u);
}

// An F1 pressed on the title is taken there: nothing of it is left for play to see once Enter
// starts play half a second later.
TEST_P(HeldKeyOnTheTitle, AnF1BeforeEnterStaysOnTheTitle) {
    ASSERT_NE(OpenWindow(), nullptr);
    std::string error;
    ASSERT_TRUE(headless::LoadScript(
        std::string(GetParam().script) + "30000 tap F1\n30500 down RETURN\n", &error))
        << error;
    RunTitle();
    ASSERT_GE(playStartedAt, 30500u);
    EXPECT_LE(playStartedAt, 30550u);
    std::vector<Received> downs = ReceivedOf(WM_KEYDOWN);
    EXPECT_TRUE(std::any_of(downs.begin(), downs.end(), [](const Received& down) {
        return down.wParam == VK_F1;
    })) << "the title never saw F1";
    size_t waitingLeft = 0;
    for (const MSG& msg : TakeAll()) {
        EXPECT_FALSE(msg.message == WM_KEYDOWN && msg.wParam == VK_F1) << "F1 would reach play";
        waitingLeft += msg.message == WM_KEYDOWN && msg.wParam == VK_LEFT ? 1 : 0;
    }
    EXPECT_LE(waitingLeft, 1u);
}

INSTANTIATE_TEST_SUITE_P(LeftHeld, HeldKeyOnTheTitle,
                         ::testing::Values(HeldKeyCase{"released",
                                                       "0 down LEFT repeat\n29990 up LEFT\n"},
                                           HeldKeyCase{"still held", "0 down LEFT repeat\n"}),
                         [](const ::testing::TestParamInfo<HeldKeyCase>& info) {
                             return std::string(info.param.what) == "released" ? "Released"
                                                                               : "StillHeld";
                         });

} // namespace
} // namespace hosttest
