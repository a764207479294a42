// The shared fixture of the core tests.
#include "core_fixture.h"

#include "core/ball_physics.h"
#include "platform/headless/host_headless.h"
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "services/window_services.h"

namespace {
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

void CoreTest::SetUp() {
    // The reset comes first because every test registers the same class name again.
    standin::ResetWindowManager();
    headless::SetTick(0);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.lpszClassName = "CORETEST";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    gameWindow = CreateWindowExA(0, "CORETEST", "core", 0, 0, 0, 800, 600, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(gameWindow, nullptr);
    // Restores the whole record, so no score, brick or ball position carries over from an earlier
    // test.
    game = programStartRecord;
    SetBrickEraseStep(nullptr);
}

void CoreTest::TearDown() {
    SetBrickEraseStep(nullptr);
    standin::ResetWindowManager();
    // The handle belongs to the window manager state just reset, so it must not outlive the test.
    gameWindow = nullptr;
}

// Sends a key event only where the wanted state differs from the current one, so repeating a call
// with the same arguments adds no further key events.
void HoldKeys(bool left, bool right) {
    if (left != standin::KeyHeld(VK_LEFT)) {
        left ? standin::KeyDown(VK_LEFT, false) : standin::KeyUp(VK_LEFT);
    }
    if (right != standin::KeyHeld(VK_RIGHT)) {
        right ? standin::KeyDown(VK_RIGHT, false) : standin::KeyUp(VK_RIGHT);
    }
}
