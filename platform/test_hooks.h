// What tests use to set up and inspect the stand-in between cases; no program calls these.
#pragma once

#include "platform/declarations/win32_standin.h"

#include <vector>

namespace standin {

// Objects the program created and has not yet released (stock objects excluded); for leak tests.
int LiveObjectCount();
// Release every object, restore the surface's first-use defaults and clear to black.
void ResetGdi();

// The window created by CreateWindowExA, or nullptr before creation and after destruction.
HWND MainWindow();
bool CursorVisible();

struct TimerInfo {
    UINT_PTR id;
    UINT period;
};
std::vector<TimerInfo> ActiveTimers();
// Forget the class, window, queue, timers, key states and cursor count.
void ResetWindowManager();

} // namespace standin
