// WinMain's start-up failures on the headless host: a class that cannot be registered ends the
// run at once with status 1, before any window, timer or drawing exists.
#include "platform/host.h"
#include "platform/test_hooks.h"

#include <gtest/gtest.h>

namespace {

LRESULT CALLBACK OtherProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(StartupTest, AClassThatCannotBeRegisteredEndsTheRunWithStatusOne) {
    // The class name is taken already, so vod's own registration fails.
    WNDCLASSEXA taken{};
    taken.cbSize = sizeof taken;
    taken.lpfnWndProc = OtherProcedure;
    taken.lpszClassName = "WINDCLASS1";
    ASSERT_NE(RegisterClassExA(&taken), 0);

    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1), 1);
    EXPECT_EQ(standin::MainWindow(), nullptr);
    EXPECT_TRUE(standin::ActiveTimers().empty());
}

} // namespace
