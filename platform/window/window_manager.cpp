// The stand-in's window manager: one window class and window, the message queue, timers, key
// states, painting and the cursor, shared by every host.
#include "platform/record/game_record.h"
#include "platform/standin.h"
#include "platform/window/window_state.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <strings.h>

namespace standin::wm {

Window window;
std::deque<MSG> postedQueue;
std::deque<MSG> inputQueue;
bool quitPosted = false;
int quitCode = 0;
std::vector<Timer> timers;
bool keyHeld[256];
int cursorCount = 0;
std::deque<IconObject> iconObjects;

HWND WindowHandle() {
    return window.exists ? reinterpret_cast<HWND>(&window) : nullptr;
}

} // namespace standin::wm

namespace {

using namespace standin::wm;

IconObject defaultIcon{false, true, false, {}};

bool CursorShown() {
    return cursorCount >= 0;
}

bool IsOurWindow(HWND handle) {
    return handle != nullptr && handle == WindowHandle();
}

MSG MakeMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = WindowHandle();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = HostNow();
    return msg;
}

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    return message >= filterMin && message <= filterMax;
}

void ExpireTimers() {
    DWORD now = HostNow();
    for (Timer& timer : timers) {
        if (static_cast<int32_t>(now - timer.nextDue) >= 0) {
            timer.pending = true;
            // Keep the period's phase instead of drifting by the loop's lateness; ticks missed
            // while one is pending are lost.
            while (static_cast<int32_t>(now - timer.nextDue) >= 0) {
                timer.nextDue += timer.period;
            }
        }
    }
}

// Takes the next message in the platform's order: posted, quit, input, paint, timer.
bool NextMessage(MSG* msg, UINT filterMin, UINT filterMax, bool remove) {
    for (auto it = postedQueue.begin(); it != postedQueue.end(); ++it) {
        if (InRange(it->message, filterMin, filterMax)) {
            *msg = *it;
            if (remove) {
                postedQueue.erase(it);
            }
            return true;
        }
    }
    if (quitPosted && InRange(WM_QUIT, filterMin, filterMax)) {
        *msg = MakeMessage(WM_QUIT, static_cast<WPARAM>(quitCode), 0);
        msg->hwnd = nullptr;
        if (remove) {
            quitPosted = false;
        }
        return true;
    }
    for (auto it = inputQueue.begin(); it != inputQueue.end(); ++it) {
        if (InRange(it->message, filterMin, filterMax)) {
            *msg = *it;
            if (remove) {
                inputQueue.erase(it);
            }
            return true;
        }
    }
    if (window.exists && window.paintPending && InRange(WM_PAINT, filterMin, filterMax)) {
        // WM_PAINT stays until the window is validated by BeginPaint, whatever remove says.
        *msg = MakeMessage(WM_PAINT, 0, 0);
        return true;
    }
    ExpireTimers();
    for (Timer& timer : timers) {
        if (timer.pending && InRange(WM_TIMER, filterMin, filterMax)) {
            *msg = MakeMessage(WM_TIMER, timer.id, 0);
            if (remove) {
                timer.pending = false;
            }
            return true;
        }
    }
    return false;
}

// While a game is replayed the queue's messages do not reach it, except the player's Escape or
// close, which end the replay: from then on the game takes that message and its live input.
void EndReplayOnPlayersAsk() {
    auto asked = std::find_if(inputQueue.begin(), inputQueue.end(), [](const MSG& waiting) {
        return waiting.message == WM_CLOSE ||
               (waiting.message == WM_KEYDOWN && waiting.wParam == VK_ESCAPE);
    });
    if (asked == inputQueue.end()) {
        return;
    }
    MSG ending = *asked;
    inputQueue.assign(1, ending);
    postedQueue.clear();
    quitPosted = false;
    record::StopReplay();
}

LRESULT CallWindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window.exists || window.windowClass.lpfnWndProc == nullptr) {
        return 0;
    }
    return window.windowClass.lpfnWndProc(WindowHandle(), message, wParam, lParam);
}

// Virtual keys for which TranslateMessage makes a WM_CHAR, with the character it carries.
int CharacterOfKey(WPARAM key) {
    if (key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE || key == VK_BACK ||
        key == VK_TAB) {
        return static_cast<int>(key);
    }
    if ((key >= '0' && key <= '9')) {
        return static_cast<int>(key);
    }
    if (key >= 'A' && key <= 'Z') {
        return static_cast<int>(key - 'A' + 'a');
    }
    return -1;
}

HICON LoadIconOrCursor(HINSTANCE instance, LPCSTR name, bool isCursor) {
    if (instance == nullptr) {
        // The system's own icons and cursors: the host shows its default.
        return reinterpret_cast<HICON>(&defaultIcon);
    }
    standin::ResourceData data;
    if (!standin::FindResourceData(isCursor ? "CURSOR" : "ICON", name, &data)) {
        return nullptr;
    }
    IconObject& object = iconObjects.emplace_back();
    object.isCursor = isCursor;
    object.decoded = standin::DecodeIconOrCursor(data, isCursor, &object.image);
    return reinterpret_cast<HICON>(&object);
}

const standin::CursorImage* ImageOf(HICON handle) {
    auto* object = reinterpret_cast<IconObject*>(handle);
    if (object == nullptr || object->systemDefault || !object->decoded) {
        return nullptr;
    }
    return &object->image;
}

std::string NameForTrace(LPCSTR name) {
    if (name == nullptr) {
        return "0";
    }
    if (IS_INTRESOURCE(name)) {
        std::string id = "#";
        id += std::to_string(reinterpret_cast<UINT_PTR>(name));
        return id;
    }
    return standin::QuoteGbk(name, static_cast<int>(strlen(name)));
}

} // namespace

namespace standin {

void KeyDown(int virtualKey, bool repeat) {
    virtualKey &= 0xFF;
    keyHeld[virtualKey] = true;
    // An auto-repeat that finds its key's key-down still waiting at the end of the queue adds to
    // that message's repeat count (bits 0-15 of lParam) instead of queueing another, as the
    // platform does. A loop that takes one message a frame, slower than the keyboard repeats,
    // then never falls behind a held key: the keys pressed after it come through at once.
    if (repeat && !inputQueue.empty()) {
        MSG& waiting = inputQueue.back();
        if (waiting.message == WM_KEYDOWN && waiting.wParam == static_cast<WPARAM>(virtualKey)) {
            LPARAM count = waiting.lParam & 0xFFFF;
            if (count < 0xFFFF) {
                waiting.lParam = (waiting.lParam & ~LPARAM{0xFFFF}) | (count + 1);
            }
            return;
        }
    }
    // Bit 30 of lParam: the key was already down (auto-repeat).
    LPARAM lParam = 1 | (repeat ? (1 << 30) : 0);
    inputQueue.push_back(MakeMessage(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), lParam));
}

void KeyUp(int virtualKey) {
    virtualKey &= 0xFF;
    keyHeld[virtualKey] = false;
    LPARAM lParam = 1 | (1 << 30) | static_cast<LPARAM>(1u << 31);
    inputQueue.push_back(MakeMessage(WM_KEYUP, static_cast<WPARAM>(virtualKey), lParam));
}

void RequestClose() {
    if (window.exists) {
        inputQueue.push_back(MakeMessage(WM_CLOSE, 0, 0));
    }
}

void InvalidateAll() {
    window.paintPending = true;
    window.erasePending = true;
}

bool KeyHeld(int virtualKey) {
    return keyHeld[virtualKey & 0xFF];
}

} // namespace standin

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    standin::Trace("GetModuleHandleA %s", NameForTrace(moduleName).c_str());
    // The program itself: any non-zero value serves, resources are looked up by name alone.
    return moduleName == nullptr ? reinterpret_cast<HMODULE>(0x400000) : nullptr;
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    bool valid = windowClass != nullptr && windowClass->cbSize == sizeof(WNDCLASSEXA) &&
                 windowClass->lpfnWndProc != nullptr && windowClass->lpszClassName != nullptr &&
                 windowClass->lpszClassName[0] != '\0' && !window.classRegistered;
    if (valid) {
        window.windowClass = *windowClass;
        window.className = windowClass->lpszClassName;
        window.windowClass.lpszClassName = window.className.c_str();
        window.classRegistered = true;
    }
    standin::Trace("RegisterClassExA %s %u = %d",
                   windowClass && windowClass->lpszClassName
                       ? NameForTrace(windowClass->lpszClassName).c_str()
                       : "0",
                   windowClass ? windowClass->style : 0u, valid ? 0xC001 : 0);
    return valid ? 0xC001 : 0;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
    standin::Trace("CreateWindowExA %u %s %s %u %d %d %d %d", exStyle,
                   NameForTrace(className).c_str(), NameForTrace(windowName).c_str(), style, x, y,
                   width, height);
    if (!window.classRegistered || window.exists || className == nullptr ||
        IS_INTRESOURCE(className) || strcasecmp(className, window.className.c_str()) != 0) {
        return nullptr;
    }
    std::string why;
    // The host gives the window an 800 x 600 client area: the field's own coordinate space.
    if (!HostOpenWindow(windowName ? windowName : "", x, y, standin::framebufferWidth,
                        standin::framebufferHeight, &why)) {
        if (!why.empty()) {
            fprintf(stderr, "vod: %s\n", why.c_str());
        }
        return nullptr;
    }
    window.exists = true;
    HostSetIcon(ImageOf(window.windowClass.hIcon));
    HostSetCursor(ImageOf(window.windowClass.hCursor));
    if (CallWindowProcedure(WM_CREATE, 0, 0) == -1) {
        window.exists = false;
        HostCloseWindow();
        return nullptr;
    }
    // A visible window starts with its whole client area to paint and erase.
    standin::InvalidateAll();
    return WindowHandle();
}

BOOL WINAPI DestroyWindow(HWND handle) {
    standin::Trace("DestroyWindow");
    if (!IsOurWindow(handle)) {
        return FALSE;
    }
    CallWindowProcedure(WM_DESTROY, 0, 0);
    window.exists = false;
    window.paintPending = false;
    timers.clear();
    inputQueue.clear();
    HostCloseWindow();
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM, LPARAM) {
    standin::Trace("DefWindowProcA %u", message);
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_ERASEBKGND:
        if (window.windowClass.hbrBackground != nullptr) {
            standin::EraseWithBrush(window.windowClass.hbrBackground);
            return 1;
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    default:
        return 0;
    }
}

void WINAPI PostQuitMessage(int exitCode) {
    standin::Trace("PostQuitMessage %d", exitCode);
    quitPosted = true;
    quitCode = exitCode;
}

BOOL WINAPI PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    standin::Trace("PostMessageA %u %lu %ld", message, static_cast<unsigned long>(wParam),
                   static_cast<long>(lParam));
    if (handle != nullptr && !IsOurWindow(handle)) {
        return FALSE;
    }
    MSG msg = MakeMessage(message, wParam, lParam);
    msg.hwnd = handle;
    postedQueue.push_back(msg);
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    standin::Trace("SendMessageA %u %lu %ld", message, static_cast<unsigned long>(wParam),
                   static_cast<long>(lParam));
    if (!IsOurWindow(handle)) {
        return 0;
    }
    return CallWindowProcedure(message, wParam, lParam);
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND handle, UINT filterMin, UINT filterMax, UINT removeFlags) {
    // Talking to the window system is when the window's picture reaches the screen.
    standin::ShowPicture();
    HostPoll();
    MSG taken{};
    bool found = false;
    if (record::Replaying()) {
        EndReplayOnPlayersAsk();
    }
    if (record::PeekFromRecording(&found, &taken)) {
        // The recorded answer, in place of the queue's, which is dropped.
        postedQueue.clear();
        inputQueue.clear();
        quitPosted = false;
        taken.hwnd = taken.message == WM_QUIT ? nullptr : WindowHandle();
        taken.time = HostNow();
    } else {
        if (handle == nullptr || IsOurWindow(handle)) {
            found = NextMessage(&taken, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
        }
        record::NoteMessageTaken(found, taken);
    }
    if (found && msg != nullptr) {
        *msg = taken;
    }
    if (found) {
        standin::Trace("PeekMessageA %u %u %u = 1 %u %lu", filterMin, filterMax, removeFlags,
                       taken.message, static_cast<unsigned long>(taken.wParam));
    } else {
        standin::Trace("PeekMessageA %u %u %u = 0", filterMin, filterMax, removeFlags);
    }
    return found ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    standin::Trace("TranslateMessage %u", msg ? msg->message : 0u);
    if (msg == nullptr || msg->message != WM_KEYDOWN) {
        return FALSE;
    }
    int character = CharacterOfKey(msg->wParam);
    if (character >= 0) {
        MSG charMsg = *msg;
        charMsg.message = WM_CHAR;
        charMsg.wParam = static_cast<WPARAM>(character);
        postedQueue.push_back(charMsg);
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    standin::Trace("DispatchMessageA %u", msg ? msg->message : 0u);
    if (msg == nullptr || !IsOurWindow(msg->hwnd)) {
        return 0;
    }
    return CallWindowProcedure(msg->message, msg->wParam, msg->lParam);
}

HDC WINAPI GetDC(HWND handle) {
    standin::Trace("GetDC");
    return IsOurWindow(handle) ? standin::WindowDC() : nullptr;
}

int WINAPI ReleaseDC(HWND handle, HDC dc) {
    standin::Trace("ReleaseDC");
    return IsOurWindow(handle) && dc == standin::WindowDC() ? 1 : 0;
}

HDC WINAPI BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
    standin::Trace("BeginPaint");
    if (!IsOurWindow(handle) || paint == nullptr) {
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    paint->hdc = standin::WindowDC();
    paint->rcPaint = RECT{0, 0, standin::framebufferWidth, standin::framebufferHeight};
    // fErase tells the program that an erase was due and nobody did it (no class brush).
    bool eraseLeft = false;
    bool erase = record::PaintErases(window.erasePending);
    window.erasePending = false;
    if (erase) {
        eraseLeft =
            CallWindowProcedure(WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
    }
    paint->fErase = eraseLeft ? TRUE : FALSE;
    window.paintPending = false;
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND handle, const PAINTSTRUCT*) {
    standin::Trace("EndPaint");
    return IsOurWindow(handle) ? TRUE : FALSE;
}

BOOL WINAPI InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    standin::Trace("InvalidateRect %s %d", rect ? "rect" : "0", erase);
    if (!IsOurWindow(handle)) {
        return FALSE;
    }
    // Any part invalidated repaints the whole field: vod only ever invalidates all of it.
    window.paintPending = true;
    window.erasePending = window.erasePending || erase != FALSE;
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, RECT* rect) {
    standin::Trace("GetClientRect");
    if (!IsOurWindow(handle) || rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{0, 0, standin::framebufferWidth, standin::framebufferHeight};
    return TRUE;
}

UINT_PTR WINAPI SetTimer(HWND handle, UINT_PTR id, UINT elapse, TIMERPROC) {
    standin::Trace("SetTimer %lu %u", static_cast<unsigned long>(id), elapse);
    if (!IsOurWindow(handle) || id == 0) {
        return 0;
    }
    // The platform raises periods below 10 ms to 10 ms.
    UINT period = std::max<UINT>(elapse, 10);
    DWORD due = HostNow() + period;
    for (Timer& timer : timers) {
        if (timer.id == id) {
            timer.period = period;
            timer.nextDue = due;
            return id;
        }
    }
    timers.push_back({id, period, due, false});
    return id;
}

BOOL WINAPI KillTimer(HWND handle, UINT_PTR id) {
    standin::Trace("KillTimer %lu", static_cast<unsigned long>(id));
    if (!IsOurWindow(handle)) {
        return FALSE;
    }
    auto it = std::find_if(timers.begin(), timers.end(),
                           [id](const Timer& timer) { return timer.id == id; });
    if (it == timers.end()) {
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
    HostPoll();
    bool down = record::KeyRead(virtualKey, keyHeld[virtualKey & 0xFF]);
    SHORT state = down ? static_cast<SHORT>(0x8000) : 0;
    standin::Trace("GetAsyncKeyState %d = %d", virtualKey, state);
    return state;
}

int WINAPI ShowCursor(BOOL show) {
    bool wasVisible = CursorShown();
    cursorCount += show ? 1 : -1;
    standin::Trace("ShowCursor %d = %d", show, cursorCount);
    if (wasVisible != CursorShown()) {
        HostShowCursor(CursorShown());
    }
    if (wasVisible && !CursorShown()) {
        record::NotePlayStarts();
        // vod hides the cursor as play starts. Key-downs still waiting then were pressed while
        // the title showed, where F1 to F3 do nothing: taken by the play loop, a cheat held on
        // the title with Enter pressed over it would win or lose the game before its first
        // frame. They are dropped; the keys' state stays, and a key still held repeats in play.
        std::erase_if(inputQueue, [](const MSG& waiting) { return waiting.message == WM_KEYDOWN; });
    }
    return cursorCount;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    HICON icon = LoadIconOrCursor(instance, name, false);
    standin::Trace("LoadIconA %s %s = %s", instance ? "module" : "0", NameForTrace(name).c_str(),
                   icon ? "icon" : "0");
    return icon;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    HCURSOR cursor = LoadIconOrCursor(instance, name, true);
    standin::Trace("LoadCursorA %s %s = %s", instance ? "module" : "0", NameForTrace(name).c_str(),
                   cursor ? "cursor" : "0");
    return cursor;
}
