// A tiny game behind vod-headless's own main, for testing the program without the real game:
// the same loop shape (one message, then a 15 ms busy-wait frame), a timer, an end screen that
// sleeps, and an exit status taken from the last message.
//
// Each frame paints the field's top row in a colour that encodes the frame's start tick (low 24
// bits), so a snapshot tells which frame it shows; only that row, so that a run to the default
// time limit of an hour stays quick. SPACE shows the "end screen": the field in
// 0xABCDEF for a 1000 ms Sleep, then the run ends with status 7. After the loop the game busy-
// waits 10 ms more without looking at its queue, as the game's clean-up may.
#include "platform/host.h"
#include "platform/test_hooks.h"

#include <algorithm>

namespace {

MSG lastMessage;

void Fill(uint32_t colour) {
    uint32_t* pixels = standin::Framebuffer();
    std::fill(pixels, pixels + standin::framebufferWidth, colour);
}

LRESULT CALLBACK FakeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void WaitSince(DWORD start, DWORD ms) {
    while (GetTickCount() - start < ms) {
    }
}

int RunLoop() {
    for (;;) {
        if (PeekMessageA(&lastMessage, nullptr, 0, 0, PM_REMOVE)) {
            if (lastMessage.message == WM_QUIT) {
                return static_cast<int>(lastMessage.wParam);
            }
            if (lastMessage.message == WM_KEYDOWN && lastMessage.wParam == VK_ESCAPE) {
                return static_cast<int>(lastMessage.wParam);
            }
            if (lastMessage.message == WM_KEYDOWN && lastMessage.wParam == VK_SPACE) {
                Fill(0xABCDEF);
                Sleep(1000);
                return 7;
            }
            TranslateMessage(&lastMessage);
            DispatchMessageA(&lastMessage);
        }
        DWORD start = GetTickCount();
        Fill(start & 0xFFFFFF);
        GetAsyncKeyState(VK_LEFT);
        WaitSince(start, 15);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = FakeWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "FAKEGAME";
    if (RegisterClassExA(&windowClass) == 0) {
        return 1;
    }
    HWND window = CreateWindowExA(0, "FAKEGAME", "fake", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  800, 600, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    SetTimer(window, 1, 1000, nullptr);
    PlaySoundA("fake", nullptr, SND_ASYNC | SND_NODEFAULT);
    int status = RunLoop();
    Fill(0x123456);
    WaitSince(GetTickCount(), 10);
    return status;
}
