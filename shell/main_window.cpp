// WinMain: the window class and window, the title and play loops, the clean-up and exit status.
#include "shell/main_window.h"

#include "core/game_state.h"
#include "core/rules.h"
#include "screens/end_screens.h"
#include "screens/play_screen.h"
#include "screens/surface.h"
#include "screens/title_screen.h"
#include "services/sounds.h"
#include "services/window_services.h"

namespace {

// The last message taken from the queue: its wParam becomes the exit status.
MSG lastMessage;

// Takes at most one message into lastMessage. False when the queue was empty.
bool TakeMessage() {
    MSG taken;
    if (!PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    }
    lastMessage = taken;
    return true;
}

// One message of the title loop. True: leave the loop and end the run.
bool HandleTitleMessage() {
    if (!TakeMessage()) {
        return false;
    }
    if (lastMessage.message == WM_QUIT) {
        return true;
    }
    if (lastMessage.message == WM_KEYDOWN && lastMessage.wParam == VK_ESCAPE) {
        return true;
    }
    if (lastMessage.message == WM_TIMER) {
        CountSecond();
    }
    TranslateMessage(&lastMessage);
    DispatchMessageA(&lastMessage);
    return false;
}

// One message of the play loop. True: leave the loop and end the run without an end screen.
bool HandlePlayMessage() {
    if (!TakeMessage()) {
        return false;
    }
    if (lastMessage.message == WM_QUIT) {
        return true;
    }
    if (lastMessage.message == WM_KEYDOWN) {
        if (lastMessage.wParam == VK_ESCAPE) {
            return true;
        }
        ApplyPlayKey(lastMessage.wParam);
    }
    if (lastMessage.message == WM_TIMER) {
        CountSecond();
    }
    TranslateMessage(&lastMessage);
    DispatchMessageA(&lastMessage);
    return false;
}

bool RegisterGameClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "ball");
    windowClass.hCursor = LoadCursorA(instance, "cursor1");
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = "WINDCLASS1";
    windowClass.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
    return RegisterClassExA(&windowClass) != 0;
}

void StartPlay() {
    StartPlayMusic();
    game.gameSeconds = 0;
    // The next WM_PAINT, dispatched by the play loop, clears the title screen to black.
    InvalidateRect(gameWindow, nullptr, TRUE);
    ShowCursor(FALSE);
}

// Both loops; returns when the run is over, whichever way it ended.
void RunGame() {
    for (;;) {
        if (HandleTitleMessage()) {
            return;
        }
        DrawTitleFrame();
        if (GetAsyncKeyState(VK_RETURN) & 0x8000) {
            break;
        }
    }
    StartPlay();
    for (;;) {
        if (HandlePlayMessage()) {
            return;
        }
        PlayFrame();
        Outcome outcome = TestOutcome();
        if (outcome == Outcome::Win) {
            ShowWinScreen();
            return;
        }
        if (outcome == Outcome::Loss) {
            ShowLoseScreen();
            return;
        }
    }
}

} // namespace

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_PAINT: {
        // Nothing is drawn here: BeginPaint's erase clears to the class's black background and
        // the next frames draw the game over it.
        PAINTSTRUCT paint;
        surface = BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void ReleaseResources() {
    SelectObject(surface, GetStockObject(BLACK_BRUSH));
    SelectObject(surface, GetStockObject(BLACK_PEN));
    SelectObject(surface, GetStockObject(SYSTEM_FONT));
    DeleteObject(blackBrush);
    DeleteObject(whiteBrush);
    DeleteObject(redDotPen);
    DeleteObject(smallFont);
    KillTimer(gameWindow, 1);
    ReleaseDC(gameWindow, surface);
}

// Called once per run by the C runtime on Windows, or by the host's main on Linux, after the
// persistent drawing objects exist. Its result is the process's exit status: the wParam of the
// last message taken (0 after a close, 27 after Escape), or 1 when no window could be had.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    gameInstance = instance;
    // A window that cannot be had is a failure, and the status says so rather than reporting 0,
    // a clean end.
    if (!RegisterGameClass(instance)) {
        return 1;
    }
    gameWindow = CreateWindowExA(0, "WINDCLASS1", "vod", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200,
                                 windowWidth, windowHeight, nullptr, nullptr, instance, nullptr);
    if (gameWindow == nullptr) {
        return 1;
    }
    surface = GetDC(gameWindow);
    SetUpGame();
    RunGame();
    ReleaseResources();
    return static_cast<int>(lastMessage.wParam);
}
