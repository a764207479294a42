// The Windows host's window: made where it fits the work area at the scale asked for or the
// display's, resizable with the field drawn at its own size, borderless fullscreen on its monitor
// and back, following the monitor's DPI. The host's procedure goes in front of the game's
// (subclassing) for the messages that are the host's: the erase, size and DPI changes.
#include "platform/controls/command_line.h"
#include "platform/field/field_placement.h"
#include "platform/field/field_size.h"
#include "platform/windows/host_win32.h"
#include "platform/windows/hosted_call_win32.h"

#include <algorithm>

namespace {

HWND window = nullptr;
DWORD gameThread = 0;
WNDPROC gameProcedure = nullptr;
bool fullscreen = false;
WINDOWPLACEMENT windowedPlacement{};
DWORD windowedFrame = 0; // the frame's style bits while windowed

// Calls of newer systems (Windows 10), looked up so that vod.exe still starts without them.
template <typename Call> Call User32Call(const char* name) {
    return reinterpret_cast<Call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

UINT SystemDpi() {
    if (auto getDpiForSystem = User32Call<UINT(WINAPI*)()>("GetDpiForSystem")) {
        return getDpiForSystem();
    }
    HDC screen = realGetDC(nullptr);
    int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        realReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// The frame around a client area of this style at this DPI: left and right together, and the
// caption with the bottom edge.
void FrameOf(DWORD style, DWORD exStyle, UINT dpi, int* frameX, int* frameY) {
    RECT rect{0, 0, 0, 0};
    auto adjustForDpi =
        User32Call<BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, exStyle, dpi)) {
        rect = RECT{0, 0, 0, 0};
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    *frameX = rect.right - rect.left;
    *frameY = rect.bottom - rect.top;
}

standin::Placement WorkAreaAt(int x, int y) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    HMONITOR at = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    if (!GetMonitorInfoA(at, &monitor)) {
        return standin::Placement{0, 0, GetSystemMetrics(SM_CXSCREEN),
                                  GetSystemMetrics(SM_CYSCREEN)};
    }
    const RECT& work = monitor.rcWork;
    return standin::Placement{work.left, work.top, work.right - work.left, work.bottom - work.top};
}

void SetFullscreen(bool on) {
    if (on == fullscreen || window == nullptr) {
        return;
    }
    DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    if (on) {
        windowedPlacement.length = sizeof windowedPlacement;
        GetWindowPlacement(window, &windowedPlacement);
        windowedFrame = style & WS_OVERLAPPEDWINDOW;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& area = monitor.rcMonitor;
        fullscreen = true;
        SetWindowLongA(window, GWL_STYLE,
                       static_cast<LONG>((style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP));
        SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        return;
    }
    fullscreen = false;
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>((style & ~WS_POPUP) | windowedFrame));
    SetWindowPlacement(window, &windowedPlacement);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // The window is never erased: the picture covers it at the next present.
        winhost::EraseIntoPicture(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            winhost::SizeSurface(LOWORD(lParam), HIWORD(lParam));
        }
        break;
    case WM_DEVICECHANGE:
        winhost::NoteDevicesChanged();
        break;
    case WM_DPICHANGED: {
        // The size the system suggests keeps the window's look on the new monitor.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_NCDESTROY: {
        WNDPROC procedure = gameProcedure;
        window = nullptr;
        winhost::CloseSurface();
        return CallWindowProcA(procedure, hwnd, message, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProcA(gameProcedure, hwnd, message, wParam, lParam);
}

// CreateWindowExA: the game's one top-level window is made at the scale asked for (--scale) or
// the display's, where it fits the work area of the monitor it was asked on with its frame,
// resizable, fullscreen at once with --fullscreen. Any other window is the plain call.
HWND WINAPI HostCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR caption, DWORD style, int x,
                                int y, int width, int height, HWND parent, HMENU menu,
                                HINSTANCE instance, LPVOID parameter) {
    if (window != nullptr || parent != nullptr) {
        return realCreateWindowExA(exStyle, className, caption, style, x, y, width, height, parent,
                                   menu, instance, parameter);
    }
    winhost::NoteOtherCall();
    // The client area is the field's, whatever outer size was asked for: 800 x 600 at 1x.
    UINT dpi = SystemDpi();
    int frameX = 0;
    int frameY = 0;
    FrameOf(style & ~WS_VISIBLE, exStyle, dpi, &frameX, &frameY);
    bool anywhere = x == CW_USEDEFAULT;
    int askedX = anywhere ? 0 : x;
    int askedY = anywhere ? 0 : y;
    standin::Placement usable = WorkAreaAt(askedX, askedY);
    double scale = controls::HostOptions().scale;
    if (scale <= 0) {
        scale = standin::StartScale(dpi / static_cast<double>(USER_DEFAULT_SCREEN_DPI), usable);
    }
    double fitted = scale;
    standin::Placement place =
        standin::FitWindow(askedX, askedY, standin::framebufferWidth, standin::framebufferHeight,
                           scale, usable, frameX, frameY, &fitted);
    HWND made = realCreateWindowExA(exStyle, className, caption, style & ~WS_VISIBLE,
                                    anywhere ? CW_USEDEFAULT : place.x,
                                    anywhere ? CW_USEDEFAULT : place.y, place.width + frameX,
                                    place.height + frameY, parent, menu, instance, parameter);
    if (made == nullptr) {
        return nullptr;
    }
    window = made;
    gameThread = GetCurrentThreadId();
    fullscreen = false;
    gameProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HostWindowProc)));
    RECT client{};
    GetClientRect(window, &client);
    winhost::SizeSurface(client.right, client.bottom);
    if (controls::HostOptions().fullscreen) {
        SetFullscreen(true);
    }
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(window, SW_SHOW);
    }
    return window;
}

} // namespace

decltype(&::CreateWindowExA) const hostedCreateWindowExA = &HostCreateWindowExA;

namespace winhost {

HWND GameWindow() {
    return window != nullptr && GetCurrentThreadId() == gameThread ? window : nullptr;
}

void ToggleFullscreen() {
    SetFullscreen(!fullscreen);
}

bool WindowOutOfSight() {
    return window != nullptr && (IsIconic(window) || !IsWindowVisible(window));
}

} // namespace winhost
