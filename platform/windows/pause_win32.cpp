// The Windows host standing still: while the player has paused the game (P, Pause) or its window
// is minimised or hidden, PeekMessageA blocks here, in the host's own loop, with the game's clock
// stopped and its sound held. The window keeps working (moved, resized, restored, repainted from
// the picture with the sign over it); timer ticks and keys are dropped, except Escape and the
// close, which reach the game and end it as always.
#include "platform/controls/pause.h"
#include "platform/windows/host_win32.h"
#include "platform/windows/hosted_call_win32.h"

namespace {

// One message taken while standing still: true when it goes to the game, which then ends.
bool TakeWhileStill(MSG* message) {
    HWND window = winhost::GameWindow();
    if (message->message == WM_QUIT) {
        controls::NoteEnding();
        return true;
    }
    if (winhost::IsKeyMessage(*message)) {
        if (winhost::TakeHostKey(*message)) {
            return false;
        }
        int virtualKey = static_cast<int>(message->wParam & 0xFF);
        if (message->message == WM_KEYDOWN && controls::ReachesWhileStill(virtualKey)) {
            controls::NoteEnding();
            return true;
        }
        // Alt+F4 closes the window through the default procedure, as always.
        if (message->message == WM_SYSKEYDOWN && virtualKey == VK_F4) {
            TranslateMessage(message);
            DispatchMessageA(message);
        }
        return false;
    }
    if (message->hwnd == window && message->hwnd != nullptr) {
        if (message->message == WM_TIMER) {
            return false; // the game's clock stands still too
        }
        if (message->message == WM_PAINT) {
            // Painted from the picture: the game's procedure would erase it.
            PAINTSTRUCT paint;
            realBeginPaint(window, &paint);
            realEndPaint(window, &paint);
            winhost::ShowAgain();
            return false;
        }
    }
    DispatchMessageA(message);
    return false;
}

} // namespace

namespace winhost {

bool StandStill(MSG* forGame) {
    ReleasePads();
    controls::StartStandingStill(HostMilliseconds());
    winhost::Present();
    HoldSound(true);
    bool ending = false;
    while (!ending && GameWindow() != nullptr && controls::ShouldStandStill()) {
        // Pads are read often while one is there (Back ends the pause); otherwise the wait
        // wakes only for messages, and for a brief sign's end.
        DWORD timeout = PadConnected() ? 16 : 100;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout, QS_ALLINPUT);
        PollPads(true);
        MSG message;
        while (!ending && realPeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (TakeWhileStill(&message)) {
                *forGame = message;
                ending = true;
            }
        }
        controls::SetOutOfSight(WindowOutOfSight());
        winhost::Present();
    }
    HoldSound(false);
    controls::StopStandingStill(HostMilliseconds());
    ForgetSteps();
    Present();
    return ending;
}

} // namespace winhost
