// The tests' hooks into the stand-in's window manager (platform/test_hooks.h), built into the
// test programs only: the window, the cursor, the timers, and a fresh start between cases.
#include "platform/test_hooks.h"

#include "platform/window/window_state.h"

#include <algorithm>

namespace standin {

HWND MainWindow() {
    return wm::WindowHandle();
}

bool CursorVisible() {
    return wm::cursorCount >= 0;
}

std::vector<TimerInfo> ActiveTimers() {
    std::vector<TimerInfo> result;
    for (const wm::Timer& timer : wm::timers) {
        result.push_back({timer.id, timer.period});
    }
    return result;
}

void ResetWindowManager() {
    wm::window = wm::Window{};
    wm::postedQueue.clear();
    wm::inputQueue.clear();
    wm::quitPosted = false;
    wm::quitCode = 0;
    wm::timers.clear();
    std::fill(std::begin(wm::keyHeld), std::end(wm::keyHeld), false);
    wm::cursorCount = 0;
    wm::iconObjects.clear();
}

} // namespace standin
