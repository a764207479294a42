// The headless host's virtual clock and the window manager's queue as the game's loops use them:
// frame pacing, Sleep, the one-second timer, message order, closing and painting.
#include "tests/test_window.h"

#include <algorithm>

namespace hosttest {
namespace {

using ClockTest = HostTest;

struct PacingCase {
    DWORD frameMs;
    DWORD startTick;
};

class FramePacingTest : public HostTest, public ::testing::WithParamInterface<PacingCase> {};

// A loop of "one message, then a frame that busy-waits" takes exactly the frame time per
// iteration, also when the tick count wraps around 2^32 during the run.
TEST_P(FramePacingTest, EveryFrameTakesExactlyItsTime) {
    headless::SetTick(GetParam().startTick);
    ASSERT_NE(OpenWindow(), nullptr);
    for (int frame = 0; frame < 100; ++frame) {
        DWORD before = headless::Now();
        PumpOne();
        BusyWaitFrame(GetParam().frameMs);
        ASSERT_EQ(headless::Now() - before, GetParam().frameMs) << "frame " << frame;
    }
    EXPECT_EQ(headless::TickCount(), GetParam().startTick + 100 * GetParam().frameMs);
}

INSTANTIATE_TEST_SUITE_P(PlayAndTitle, FramePacingTest,
                         ::testing::Values(PacingCase{15, 0}, PacingCase{50, 0},
                                           PacingCase{15, 0xFFFFFFFFu - 700},
                                           PacingCase{50, 0xFFFFFFFFu - 2000}));

TEST_F(ClockTest, OnlyBackToBackReadsAndSleepMoveTheClock) {
    headless::SetTick(1000);
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(GetTickCount(), 1001u); // nothing in between: a busy-wait
    EXPECT_EQ(GetTickCount(), 1002u);
    GetAsyncKeyState(VK_LEFT);
    EXPECT_EQ(GetTickCount(), 1002u); // another call came between the reads
    Sleep(250);
    EXPECT_EQ(GetTickCount(), 1252u);
    Sleep(0);
    EXPECT_EQ(GetTickCount(), 1252u);
    EXPECT_EQ(headless::Now(), 252u);
    EXPECT_EQ(HostNow(), 252u);
}

// The timer holds at most one WM_TIMER: a loop that is slow to look loses ticks, a fast loop
// sees one a second.
TEST_F(ClockTest, TimerGivesOneMessageASecondAndDropsMissedTicks) {
    HWND window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(SetTimer(window, 1, 1000, nullptr), 1u);
    PumpAll(); // the first paint
    while (headless::Now() < 5000) {
        PumpOne();
        BusyWaitFrame(15);
    }
    std::vector<Received> ticks = ReceivedOf(WM_TIMER);
    ASSERT_EQ(ticks.size(), 4u); // at 1000 to 4000; the one due at 5000 is not taken yet
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].wParam, 1u);
        EXPECT_GE(ticks[i].ms, 1000 * (i + 1));
        EXPECT_LT(ticks[i].ms, 1000 * (i + 1) + 15);
    }

    received.clear();
    Sleep(3500); // 5000 to 8500: four ticks due, one kept
    PumpAll();
    EXPECT_EQ(ReceivedOf(WM_TIMER).size(), 1u);
    Sleep(400); // 8900: the next is due at 9000, in the timer's own phase
    PumpAll();
    EXPECT_EQ(ReceivedOf(WM_TIMER).size(), 1u);
    Sleep(100);
    PumpAll();
    EXPECT_EQ(ReceivedOf(WM_TIMER).size(), 2u);

    EXPECT_TRUE(KillTimer(window, 1));
    Sleep(5000);
    PumpAll();
    EXPECT_EQ(ReceivedOf(WM_TIMER).size(), 2u);
}

// Each PeekMessageA takes one message, in the order posted, quit, input, paint, timer.
TEST_F(ClockTest, OneMessagePerPeekInPriorityOrder) {
    HWND window = OpenWindow();
    ASSERT_NE(window, nullptr);
    PumpAll();
    SetTimer(window, 1, 1000, nullptr);
    Sleep(1000);
    InvalidateRect(window, nullptr, FALSE);
    standin::KeyDown(VK_F1, false);
    standin::KeyDown(VK_F2, false);
    PostQuitMessage(3);
    PostMessageA(window, WM_TIMER + 1, 5, 0);

    std::vector<std::pair<UINT, WPARAM>> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back({msg.message, msg.wParam});
        if (msg.message == WM_PAINT) {
            DispatchMessageA(&msg); // validates the window; it would come back otherwise
        }
    }
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_TIMER + 1, 5},   {WM_QUIT, 3},  {WM_KEYDOWN, VK_F1},
        {WM_KEYDOWN, VK_F2}, {WM_PAINT, 0}, {WM_TIMER, 1},
    };
    EXPECT_EQ(taken, expected);
}

// The window's close button: WM_CLOSE is dispatched, DefWindowProcA destroys the window,
// WM_DESTROY posts the quit, and the loop's next look finds WM_QUIT with parameter 0.
TEST_F(ClockTest, CloseDestroysAndQuitsWithZero) {
    ASSERT_NE(OpenWindow(), nullptr);
    PumpAll();
    received.clear();
    standin::RequestClose();
    MSG msg;
    EXPECT_EQ(PumpOne(&msg), static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(standin::MainWindow(), nullptr);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(PumpOne(&msg), static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(PumpOne(), 0u);
}

TEST_F(ClockTest, PaintErasesOnlyWhenAskedTo) {
    HWND window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The window starts with its whole area to paint and erase.
    PumpAll();
    EXPECT_EQ(ReceivedOf(WM_PAINT).size(), 1u);
    EXPECT_EQ(ReceivedOf(WM_ERASEBKGND).size(), 1u);

    received.clear();
    InvalidateRect(window, nullptr, FALSE);
    PumpAll();
    EXPECT_EQ(ReceivedOf(WM_PAINT).size(), 1u);
    EXPECT_EQ(ReceivedOf(WM_ERASEBKGND).size(), 0u);

    received.clear();
    InvalidateRect(window, nullptr, TRUE);
    InvalidateRect(window, nullptr, FALSE); // a pending erase stays pending
    PumpAll();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_ERASEBKGND)); // from inside BeginPaint
    EXPECT_EQ(paintErase, (std::vector<BOOL>{FALSE, FALSE, FALSE}));  // the class brush erased
}

// Without a class brush nobody erases, and BeginPaint says so to the program, only when an
// erase was asked for.
TEST_F(ClockTest, PaintTellsWhenAnEraseWasLeftUndone) {
    HWND window = OpenWindow(false);
    ASSERT_NE(window, nullptr);
    PumpAll();
    InvalidateRect(window, nullptr, FALSE);
    PumpAll();
    EXPECT_EQ(paintErase, (std::vector<BOOL>{TRUE, FALSE}));
}

TEST_F(ClockTest, EraseFillsTheFieldWithTheClassBrush) {
    HWND window = OpenWindow();
    ASSERT_NE(window, nullptr);
    PumpAll();
    uint32_t* pixels = standin::Framebuffer();
    const size_t count = size_t{standin::framebufferWidth} * standin::framebufferHeight;
    std::fill(pixels, pixels + count, 0x123456u);
    InvalidateRect(window, nullptr, TRUE);
    PumpAll();
    EXPECT_EQ(std::count(pixels, pixels + count, 0u), static_cast<long>(count));
}

} // namespace
} // namespace hosttest
