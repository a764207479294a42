// The Windows host's keys: PeekMessageA and GetAsyncKeyState as the game sees them. The host's own
// keys (controls::HostKeyOf: P and Pause, M, F11 and Alt+Enter) are taken out of the game's queue,
// their presses, repeats and releases alike; Enter held as Alt+Enter's is not Enter; a pad's
// controls hold their keys too. While the game is to stand still the poll of the queue blocks in
// the host's own loop.
#include "platform/controls/host_keys.h"
#include "platform/controls/mute.h"
#include "platform/controls/pause.h"
#include "platform/controls/signs.h"
#include "platform/record/game_record.h"
#include "platform/windows/host_win32.h"
#include "platform/windows/hosted_call_win32.h"

namespace {

// Keys held down as one of the host's keys: their repeats and their release are the host's too.
bool heldForHost[256];

// The message the game is to take, if any, from the queue as the host leaves it to the game.
BOOL TakeForGame(LPMSG message, HWND hwnd, UINT first, UINT last, UINT remove) {
    winhost::NoteOtherCall();
    if (!winhost::PresentedSinceAsked()) {
        winhost::Present();
    }
    winhost::PollPads(true);
    for (;;) {
        controls::SetOutOfSight(winhost::WindowOutOfSight());
        if (controls::ShouldStandStill() && winhost::GameWindow() != nullptr) {
            if (winhost::StandStill(message)) {
                return TRUE;
            }
            continue;
        }
        if (!realPeekMessageA(message, hwnd, first, last, remove)) {
            return FALSE;
        }
        if ((remove & PM_REMOVE) != 0 && winhost::IsKeyMessage(*message) &&
            winhost::TakeHostKey(*message)) {
            continue;
        }
        return TRUE;
    }
}

// PeekMessageA: the game takes at most one message per frame here, so this is where a finished
// frame that did not wait reaches the window, the pads' empty slots are looked at now and then,
// and host keys are kept from the game. Little more is done before the real call: under Wine the
// tick count steps 16 ms after the game's last call that reached Wine's server, so work added
// between a frame's wait and that call would lengthen every frame.
BOOL WINAPI HostPeekMessageA(LPMSG message, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (winhost::GameWindow() == nullptr) {
        return realPeekMessageA(message, hwnd, first, last, remove);
    }
    // A frame begins for the recording; vod.exe never replays, so the queue answers.
    bool recorded = false;
    record::PeekFromRecording(&recorded, message);
    BOOL found = TakeForGame(message, hwnd, first, last, remove);
    record::NoteMessageTaken(found != FALSE, *message);
    winhost::NoteFrameBegins();
    return found;
}

// GetAsyncKeyState: the keyboard's state, with the pads' controls holding their keys, and
// without the host's keys: Alt+Enter's Enter is not Enter.
SHORT WINAPI HostGetAsyncKeyState(int virtualKey) {
    SHORT state = realGetAsyncKeyState(virtualKey);
    if (winhost::GameWindow() == nullptr) {
        return state;
    }
    winhost::NoteOtherCall();
    if (virtualKey >= 0 && virtualKey < 256 && heldForHost[virtualKey]) {
        state = 0;
    }
    // Enter with Alt held is Alt+Enter's, even before its key-down has been taken from the queue.
    if (virtualKey == VK_RETURN && (realGetAsyncKeyState(VK_MENU) & 0x8000) != 0) {
        state = 0;
    }
    // Enter down whose key-down is still in the queue (this thread's own state of the key, kept as
    // its messages are taken, is up) may be Alt+Enter's with Alt let go first: the queue holds key
    // messages the game takes one a frame, and the key-down's Alt bit says so once it is taken.
    // Until then it is not Enter; a plain Enter is seen the frame its key-down is taken.
    if (virtualKey == VK_RETURN && (state & 0x8000) != 0 && !heldForHost[VK_RETURN] &&
        (GetKeyState(VK_RETURN) & 0x8000) == 0 && HIWORD(GetQueueStatus(QS_KEY)) != 0) {
        state = 0;
    }
    if (winhost::PadsHolding(virtualKey) > 0) {
        state = static_cast<SHORT>(state | 0x8000);
    }
    bool down = record::KeyRead(virtualKey, (state & 0x8000) != 0);
    return static_cast<SHORT>(down ? state | 0x8000 : state & 0x7FFF);
}

} // namespace

decltype(&::PeekMessageA) const hostedPeekMessageA = &HostPeekMessageA;
decltype(&::GetAsyncKeyState) const hostedGetAsyncKeyState = &HostGetAsyncKeyState;

namespace winhost {

bool IsKeyMessage(const MSG& message) {
    return message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN ||
           message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
}

bool TakeHostKey(const MSG& message) {
    int virtualKey = static_cast<int>(message.wParam & 0xFF);
    bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    if (!down) {
        bool wasHost = heldForHost[virtualKey];
        heldForHost[virtualKey] = false;
        return wasHost;
    }
    if (heldForHost[virtualKey]) {
        return true;
    }
    // A repeat of a key that went down before: the game's, held before Alt was.
    if ((message.lParam & (1L << 30)) != 0) {
        return false;
    }
    bool alt = (message.lParam & (1L << 29)) != 0;
    controls::HostKey hostKey = controls::HostKeyOf(virtualKey, alt);
    switch (hostKey) {
    case controls::HostKey::none:
        return false;
    case controls::HostKey::pause:
        controls::TogglePause();
        break;
    case controls::HostKey::mute:
        controls::ShowBriefSign(controls::SignOfToggle(ToggleMute()));
        break;
    case controls::HostKey::fullscreen:
        ToggleFullscreen();
        break;
    }
    heldForHost[virtualKey] = true;
    return true;
}

} // namespace winhost
