// A program that only opens the stand-in's window, runs its queue for a moment and closes it
// again: how the SDL host starts and fails, without the game. Exit status 1 when no window could
// be had, as the game's.
#include "platform/host.h"

namespace {

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ProbeWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "PROBE";
    if (RegisterClassExA(&windowClass) == 0) {
        return 1;
    }
    HWND window = CreateWindowExA(0, "PROBE", "vod probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300,
                                  200, 800, 600, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < 100) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
    }
    DestroyWindow(window);
    return 0;
}

int main() {
    return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
}
