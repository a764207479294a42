// The SDL host's keyboard: key presses and releases to the window manager's key states and
// messages, with the host's own keys kept back from the program.
#include "platform/controls/host_keys.h"
#include "platform/controls/mute.h"
#include "platform/controls/pause.h"
#include "platform/controls/signs.h"
#include "platform/host.h"
#include "platform/record/replay_pace.h"
#include "platform/sdl/host_sdl.h"
#include "platform/sdl/keys_sdl.h"
#include "platform/sdl/sound_sdl.h"

#include <algorithm>

namespace {

// The virtual key each physical key is holding down, 0 when up. Two keys can hold the same
// virtual key (both Enters, both Shifts): it stays down until the last of them is released.
int virtualKeyHeldBy[SDL_NUM_SCANCODES];
// Physical keys held down as one of the host's own keys (the pause, the sound, fullscreen): their
// auto-repeats and their release are the host's too, never the program's.
bool heldForHost[SDL_NUM_SCANCODES];

bool VirtualKeyHeldByAnother(int virtualKey, SDL_Scancode except) {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (scancode != except && virtualKeyHeldBy[scancode] == virtualKey) {
            return true;
        }
    }
    return sdlhost::PadsHolding(virtualKey) > 0;
}

// The host's own keys, which the game does not use: the program never sees them go down.
// True when the key was one.
bool TakeHostKey(const SDL_KeyboardEvent& key, int virtualKey) {
    controls::HostKey hostKey = controls::HostKeyOf(virtualKey, (key.keysym.mod & KMOD_ALT) != 0);
    if (hostKey == controls::HostKey::none) {
        return false;
    }
    if (key.repeat != 0) {
        return true;
    }
    switch (hostKey) {
    case controls::HostKey::pause:
        controls::TogglePause();
        break;
    case controls::HostKey::mute:
        controls::ShowBriefSign(controls::SignOfToggle(sdlhost::ToggleMute()));
        break;
    case controls::HostKey::fullscreen:
        sdlhost::ToggleFullscreen();
        break;
    case controls::HostKey::none:
        break;
    }
    return true;
}

} // namespace

namespace sdlhost {

void OnKeyDown(const SDL_KeyboardEvent& key) {
    SDL_Scancode scancode = key.keysym.scancode;
    int virtualKey = VirtualKeyOf(key.keysym.sym, scancode);
    if (virtualKey == 0 || scancode < 0 || scancode >= SDL_NUM_SCANCODES || heldForHost[scancode]) {
        return;
    }
    if (virtualKeyHeldBy[scancode] == 0 && record::TakeReplayPaceKey(virtualKey, key.repeat != 0)) {
        return;
    }
    if (virtualKeyHeldBy[scancode] == 0 && TakeHostKey(key, virtualKey)) {
        heldForHost[scancode] = true;
        return;
    }
    bool first = key.repeat == 0;
    // The platform's default window procedure closes a window on Alt+F4. Desktops usually take
    // that key themselves; this serves when none does (a bare X server).
    bool closing = first && virtualKey == VK_F4 && (key.keysym.mod & KMOD_ALT) != 0;
    if (closing) {
        standin::RequestClose();
    }
    if (controls::StandingStill()) {
        // While the program stands still only Escape reaches it, and ends it as always; the
        // close ends it too. Other keys are dropped, not kept for when it goes on.
        if (!controls::ReachesWhileStill(virtualKey)) {
            if (closing) {
                controls::NoteEnding();
            }
            return;
        }
        controls::NoteEnding();
    }
    bool repeat = key.repeat != 0 || virtualKeyHeldBy[scancode] != 0 ||
                  VirtualKeyHeldByAnother(virtualKey, scancode);
    virtualKeyHeldBy[scancode] = virtualKey;
    standin::KeyDown(virtualKey, repeat);
}

void OnKeyUp(const SDL_KeyboardEvent& key) {
    SDL_Scancode scancode = key.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return;
    }
    heldForHost[scancode] = false;
    if (virtualKeyHeldBy[scancode] == 0) {
        return;
    }
    int virtualKey = virtualKeyHeldBy[scancode];
    virtualKeyHeldBy[scancode] = 0;
    if (!VirtualKeyHeldByAnother(virtualKey, scancode)) {
        standin::KeyUp(virtualKey);
    }
}

bool KeyboardHolds(int virtualKey) {
    return std::find(std::begin(virtualKeyHeldBy), std::end(virtualKeyHeldBy), virtualKey) !=
           std::end(virtualKeyHeldBy);
}

void ReleaseAllKeys() {
    // The pads first: while a key still holds their key, they leave its release to the key.
    ReleasePads();
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        int virtualKey = virtualKeyHeldBy[scancode];
        if (virtualKey == 0) {
            continue;
        }
        for (int other = scancode; other < SDL_NUM_SCANCODES; ++other) {
            if (virtualKeyHeldBy[other] == virtualKey) {
                virtualKeyHeldBy[other] = 0;
            }
        }
        standin::KeyUp(virtualKey);
    }
}

void ForgetKeys() {
    std::fill(std::begin(virtualKeyHeldBy), std::end(virtualKeyHeldBy), 0);
    std::fill(std::begin(heldForHost), std::end(heldForHost), false);
}

} // namespace sdlhost
