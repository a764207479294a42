// The stand-in's window manager's state, shared by its own file (window_manager.cpp) and the
// tests' hooks into it (platform/test_hooks/).
#pragma once

#include "platform/host.h"

#include <deque>
#include <string>
#include <vector>

namespace standin::wm {

// The one window vod creates. Handles are the address of this record while it lives.
struct Window {
    WNDCLASSEXA windowClass{};
    std::string className;
    bool classRegistered = false;
    bool exists = false;
    bool paintPending = false;
    bool erasePending = false;
};

struct Timer {
    UINT_PTR id;
    UINT period;
    DWORD nextDue;
    bool pending; // at most one WM_TIMER waits per timer, as on the platform
};

// A loaded icon or cursor; the handle is the record's address.
struct IconObject {
    bool isCursor = false;
    bool systemDefault = false;
    bool decoded = false;
    standin::CursorImage image;
};

// The window, the queues, the timers, the key states, the cursor's count and the icons loaded.
extern Window window;
extern std::deque<MSG> postedQueue; // PostMessage, WM_CHAR from TranslateMessage
extern std::deque<MSG> inputQueue;  // keyboard and the close button, from the host
extern bool quitPosted;
extern int quitCode;
extern std::vector<Timer> timers;
extern bool keyHeld[256];
extern int cursorCount;
extern std::deque<IconObject> iconObjects; // deque: handles stay valid as it grows

// The window's handle while it exists, else nullptr.
HWND WindowHandle();

} // namespace standin::wm
