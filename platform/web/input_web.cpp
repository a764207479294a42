// The browser host's input: the key events the page queued from the keyboard, touches and the
// mouse, and the page's own buttons, taken into the window manager's key states and messages,
// with the host's own keys (platform/controls/host_keys.h) and a replay's F kept back from the
// program.
#include "platform/controls/host_keys.h"
#include "platform/controls/pause.h"
#include "platform/host.h"
#include "platform/web/host_web.h"
#include "platform/web/start_web.h"
#include "platform/web/run_record_web.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

namespace {

// Input events as the page queues them: the virtual key in the low byte, the kind above it, and
// whether Alt was held above that.
constexpr int inputKeyDown = 1;
constexpr int inputKeyRepeat = 2;
constexpr int inputKeyUp = 3;
constexpr int inputClose = 4;
constexpr int inputButton = 5; // one of the page's buttons, its number in place of a key
constexpr int altHeld = 1 << 16;
constexpr int pauseButton = 1;
constexpr int muteButton = 2;

constexpr int virtualKeys = 256;
// The keys the page's sources hold for the program: the page has merged its keys, touches and
// mouse into one state per key, which the pads' controls join here.
bool heldByPage[virtualKeys];
// Keys held down as one of the host's own keys: their auto-repeats and their release are the
// host's too, never the program's.
bool heldForHost[virtualKeys];
// An event held back for the next HostPoll, -1 when none: a release (see HostPoll), or Enter
// while play's music is still being made.
int heldBackInput = -1;

bool (*soundsReady)() = nullptr;

EM_JS(int, PageNextInput, (), { return Module.page.nextInput(); });
EM_JS(int, PageHidden, (), { return document.hidden ? 1 : 0; });
EM_JS(void, PageToggleFullscreen, (), { Module.page.toggleFullscreen(); });

// What a host key, or the page's button for it, does.
void ActOnHostKey(controls::HostKey hostKey) {
    switch (hostKey) {
    case controls::HostKey::pause:
        controls::TogglePause();
        webhost::ShowControlsState();
        break;
    case controls::HostKey::mute:
        webhost::ToggleMute();
        break;
    case controls::HostKey::fullscreen:
        PageToggleFullscreen();
        break;
    case controls::HostKey::none:
        break;
    }
}

// The host's own keys, which the game does not use: the program never sees them go down.
// True when the key was one.
bool TakeHostKey(int virtualKey, bool alt, bool repeat) {
    controls::HostKey hostKey = controls::HostKeyOf(virtualKey, alt);
    if (hostKey == controls::HostKey::none) {
        return false;
    }
    heldForHost[virtualKey] = true;
    if (!repeat) {
        ActOnHostKey(hostKey);
    }
    return true;
}

// A page key goes down; false when it must wait for the next poll (Enter before play's music is
// made).
bool OnKeyDown(int virtualKey, bool alt, bool repeat) {
    if (heldForHost[virtualKey]) {
        return true;
    }
    if (!heldByPage[virtualKey] && TakeHostKey(virtualKey, alt, repeat)) {
        return true;
    }
    if (!heldByPage[virtualKey] && webhost::TakeReplayKey(virtualKey, repeat)) {
        heldForHost[virtualKey] = true;
        return true;
    }
    if (controls::StandingStill()) {
        // While the program stands still only Escape reaches it, and ends it as always. Other
        // keys are dropped, not kept for when it goes on.
        if (!controls::ReachesWhileStill(virtualKey)) {
            return true;
        }
        controls::NoteEnding();
    }
    if (virtualKey == VK_RETURN && !webhost::MadeSoundsIn()) {
        return false;
    }
    bool heldBefore = heldByPage[virtualKey] || webhost::PadsHolding(virtualKey) > 0;
    heldByPage[virtualKey] = true;
    standin::KeyDown(virtualKey, repeat || heldBefore);
    webhost::NoteKeyForProgram(virtualKey);
    return true;
}

void OnKeyUp(int virtualKey) {
    heldForHost[virtualKey] = false;
    if (!heldByPage[virtualKey]) {
        return;
    }
    heldByPage[virtualKey] = false;
    if (webhost::PadsHolding(virtualKey) == 0) {
        standin::KeyUp(virtualKey);
    }
}

void OnButton(int button) {
    if (button == pauseButton) {
        ActOnHostKey(controls::HostKey::pause);
    } else if (button == muteButton) {
        ActOnHostKey(controls::HostKey::mute);
    }
}

} // namespace

// The title reads the Enter key's state once a frame, and a quick tap can go down and up within
// one frame's wait: a key that went down in this call is released only in the next one (and
// what came after the release waits with it), so that every press is seen down at least once.
void webhost::TakeInput() {
    std::vector<int> wentDown;
    for (;;) {
        int input = heldBackInput >= 0 ? heldBackInput : PageNextInput();
        heldBackInput = -1;
        if (input < 0) {
            return;
        }
        int virtualKey = input & 0xFF;
        bool alt = (input & altHeld) != 0;
        switch ((input >> 8) & 0xFF) {
        case inputKeyDown:
        case inputKeyRepeat:
            if (!OnKeyDown(virtualKey, alt, (input >> 8 & 0xFF) == inputKeyRepeat)) {
                heldBackInput = input;
                return;
            }
            wentDown.push_back(virtualKey);
            break;
        case inputKeyUp:
            if (std::find(wentDown.begin(), wentDown.end(), virtualKey) != wentDown.end()) {
                heldBackInput = input;
                return;
            }
            OnKeyUp(virtualKey);
            break;
        case inputClose:
            standin::RequestClose();
            if (controls::StandingStill()) {
                controls::NoteEnding();
            }
            break;
        case inputButton:
            OnButton(virtualKey);
            break;
        default:
            break;
        }
    }
}

void webhost::UseMadeSounds(bool (*ready)()) {
    soundsReady = ready;
}

bool webhost::MadeSoundsIn() {
    return soundsReady != nullptr && soundsReady();
}

void webhost::BeforeFrameWait() {
    ReadPads();
    MadeSoundsIn(); // taken in as soon as they are made, for a start without a pause
    LookAtPage();
    if (controls::ShouldStandStill()) {
        StandStill();
    }
}

// The page's sources still hold what they hold: their releases then find the key already up,
// and a key still held comes back with its next auto-repeat.
void webhost::ReleaseAllKeys() {
    // The pads first: while a key still holds their key, they leave its release to the key.
    ReleasePads();
    for (int virtualKey = 0; virtualKey < virtualKeys; ++virtualKey) {
        if (heldByPage[virtualKey]) {
            heldByPage[virtualKey] = false;
            standin::KeyUp(virtualKey);
        }
    }
}

bool webhost::PageHolds(int virtualKey) {
    return heldByPage[virtualKey];
}

void webhost::LookAtPage() {
    controls::SetOutOfSight(PageHidden() != 0);
}

// Called by PeekMessageA and GetAsyncKeyState: the input the page queued since the last call.
void HostPoll() {
    webhost::NoteHostCall();
    webhost::TakeInput();
    webhost::LookAtPage();
}
