// The browser host's input: the key events the page queued from the keyboard, touches and game
// pads, taken into the window manager's key states and messages.
#include "platform/host.h"
#include "platform/web/host_web.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

namespace {

// Input events as the page queues them: kind in the high byte, the virtual key below.
constexpr int inputKeyDown = 1;
constexpr int inputKeyRepeat = 2;
constexpr int inputKeyUp = 3;
constexpr int inputClose = 4;

// A release held back for the next HostPoll, -1 when none; see HostPoll.
int heldBackInput = -1;

EM_JS(int, PageNextInput, (), { return Module.page.nextInput(); });

} // namespace

// Called by PeekMessageA and GetAsyncKeyState: the input the page queued since the last call.
// The title reads the Enter key's state once a frame, and a quick tap can go down and up within
// one frame's wait: a key that went down in this call is released only in the next one (and
// what came after the release waits with it), so that every press is seen down at least once.
void HostPoll() {
    webhost::NoteHostCall();
    std::vector<int> wentDown;
    for (;;) {
        int input = heldBackInput >= 0 ? heldBackInput : PageNextInput();
        heldBackInput = -1;
        if (input < 0) {
            return;
        }
        int virtualKey = input & 0xFF;
        switch (input >> 8) {
        case inputKeyDown:
            standin::KeyDown(virtualKey, false);
            wentDown.push_back(virtualKey);
            break;
        case inputKeyRepeat:
            standin::KeyDown(virtualKey, true);
            break;
        case inputKeyUp:
            if (std::find(wentDown.begin(), wentDown.end(), virtualKey) != wentDown.end()) {
                heldBackInput = input;
                return;
            }
            standin::KeyUp(virtualKey);
            break;
        case inputClose:
            standin::RequestClose();
            break;
        default:
            break;
        }
    }
}
