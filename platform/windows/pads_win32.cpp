// The Windows host's game pads, through XInput loaded at run time (so that vod.exe imports only
// Windows' own DLLs): up to four, plugged in and out while the game runs. A control that goes down
// or up posts its key's WM_KEYDOWN or WM_KEYUP to the game's window, as the keyboard would, and
// holds the key in GetAsyncKeyState (platform/controls/pad_keys.h says which control is which key).
//
// XInput is loaded and asked only once the system lists a game controller among its input
// devices (raw input's HID devices: a pad that XInput reads is one too). Under Wine, XInput's
// first look starts work of Wine's own that reaches its server now and then; where that falls in
// a frame's wait it brings the tick count up to date, its next step moves, and the frame takes a
// second step of the clock (measured: 41 such frames in 1,800 against 16 for the game without
// the host in the same minute, the mean frame 0.3 ms longer). Without a pad nothing of it runs.
#include "platform/controls/pad_keys.h"
#include "platform/controls/pause.h"
#include "platform/windows/host_win32.h"
#include "platform/windows/hosted_call_win32.h"
#include "platform/windows/pad_state_win32.h"

#include <xinput.h>

#include <vector>

namespace {

using GetStateCall = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

bool looked = false;
GetStateCall getState = nullptr;

struct Pad {
    bool connected = false;
    controls::PadHolds holds;
};
Pad pads[XUSER_MAX_COUNT];
uint64_t emptySlotsPolledAt = 0;
bool emptySlotsPolled = false;
// When the system last said its devices changed (WM_DEVICECHANGE), or never.
uint64_t devicesChangedAt = 0;
bool devicesChanged = false;

// An empty slot costs a device search: looked at every half second for a few seconds after the
// system says its devices changed (a pad plugged in is ready a moment later), and otherwise every
// five seconds, for a system that does not say. The same times serve the look for a controller
// before XInput is loaded.
bool TimeToLookAtEmptySlots() {
    uint64_t now = winhost::HostMilliseconds();
    if (!emptySlotsPolled) {
        // The first look comes half a second in: the first frame reaches the window first.
        emptySlotsPolled = true;
        emptySlotsPolledAt = now - 4500;
        return false;
    }
    bool justChanged = devicesChanged && now - devicesChangedAt < 3000;
    uint64_t every = justChanged ? 500 : 5000;
    if (now - emptySlotsPolledAt < every) {
        return false;
    }
    emptySlotsPolledAt = now;
    return true;
}

bool LoadXInput() {
    if (!looked) {
        looked = true;
        for (const char* name : {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}) {
            if (HMODULE module = LoadLibraryA(name)) {
                getState = reinterpret_cast<GetStateCall>(
                    reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
                if (getState != nullptr) {
                    break;
                }
                FreeLibrary(module);
            }
        }
    }
    return getState != nullptr;
}

// Whether the system lists a HID joystick or game pad (the generic desktop page's usages 4 and 5).
bool ControllerListed() {
    UINT count = 0;
    if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) != 0 || count == 0) {
        return false;
    }
    std::vector<RAWINPUTDEVICELIST> devices(count);
    UINT listed = GetRawInputDeviceList(devices.data(), &count, sizeof(RAWINPUTDEVICELIST));
    if (listed == static_cast<UINT>(-1)) {
        return false;
    }
    for (UINT i = 0; i < listed; ++i) {
        if (devices[i].dwType != RIM_TYPEHID) {
            continue;
        }
        RID_DEVICE_INFO info{};
        info.cbSize = sizeof info;
        UINT size = sizeof info;
        if (GetRawInputDeviceInfoA(devices[i].hDevice, RIDI_DEVICEINFO, &info, &size) ==
                static_cast<UINT>(-1) ||
            info.dwType != RIM_TYPEHID) {
            continue;
        }
        if (info.hid.usUsagePage == 0x01 &&
            (info.hid.usUsage == 0x04 || info.hid.usUsage == 0x05)) {
            return true;
        }
    }
    return false;
}

bool KeyboardHolds(int virtualKey) {
    return (realGetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

void PostKey(UINT message, int virtualKey, bool repeat) {
    HWND window = winhost::GameWindow();
    if (window == nullptr) {
        return;
    }
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(virtualKey), 0)) << 16;
    LPARAM flags = message == WM_KEYUP ? (3L << 30) : (repeat ? 1L << 30 : 0);
    PostMessageA(window, message, static_cast<WPARAM>(virtualKey), 1 | scan | flags);
}

// A pad's control goes down or up: its key does as a key would (controls::ChangePadControl).
void SetControl(Pad* pad, int control, bool down) {
    int virtualKey = controls::padControlKey[control];
    switch (controls::ChangePadControl(&pad->holds, control, down,
                                       {KeyboardHolds, winhost::PadsHolding})) {
    case controls::PadKeyChange::down:
        PostKey(WM_KEYDOWN, virtualKey, false);
        break;
    case controls::PadKeyChange::repeat:
        PostKey(WM_KEYDOWN, virtualKey, true);
        break;
    case controls::PadKeyChange::up:
        PostKey(WM_KEYUP, virtualKey, false);
        break;
    case controls::PadKeyChange::none:
        break;
    }
}

void ReleasePad(Pad* pad) {
    for (int control = 0; control < controls::padControls; ++control) {
        SetControl(pad, control, false);
    }
}

void ReadPad(Pad* pad, const XINPUT_GAMEPAD& state) {
    static_assert(winhost::xinputDpadLeft == XINPUT_GAMEPAD_DPAD_LEFT &&
                  winhost::xinputDpadRight == XINPUT_GAMEPAD_DPAD_RIGHT &&
                  winhost::xinputStart == XINPUT_GAMEPAD_START &&
                  winhost::xinputBack == XINPUT_GAMEPAD_BACK &&
                  winhost::xinputA == XINPUT_GAMEPAD_A);
    controls::PadHolds holds =
        winhost::HoldsOf(winhost::PadReading{state.wButtons, state.sThumbLX}, pad->holds);
    if (controls::StandingStill()) {
        // Only Back (Escape) reaches the game, as on the keyboard, and it ends the standing
        // still; every control was let go as it began.
        if (holds.held[controls::padBack] && !pad->holds.held[controls::padBack]) {
            controls::NoteEnding();
            SetControl(pad, controls::padBack, true);
        }
        return;
    }
    for (int control = 0; control < controls::padControls; ++control) {
        SetControl(pad, control, holds.held[control]);
    }
}

} // namespace

namespace winhost {

void PollPads(bool emptySlotsToo) {
    bool pollEmpty = emptySlotsToo && TimeToLookAtEmptySlots();
    if (getState == nullptr && (!pollEmpty || !ControllerListed() || !LoadXInput())) {
        return;
    }
    for (DWORD slot = 0; slot < XUSER_MAX_COUNT; ++slot) {
        Pad& pad = pads[slot];
        if (!pad.connected && !pollEmpty) {
            continue;
        }
        XINPUT_STATE state{};
        if (getState(slot, &state) != ERROR_SUCCESS) {
            if (pad.connected) {
                ReleasePad(&pad);
                pad.connected = false;
            }
            continue;
        }
        pad.connected = true;
        ReadPad(&pad, state.Gamepad);
    }
}

void NoteDevicesChanged() {
    devicesChanged = true;
    devicesChangedAt = HostMilliseconds();
}

bool PadConnected() {
    for (const Pad& pad : pads) {
        if (pad.connected) {
            return true;
        }
    }
    return false;
}

int PadsHolding(int virtualKey) {
    int holding = 0;
    for (const Pad& pad : pads) {
        holding += controls::ControlsHolding(pad.holds, virtualKey);
    }
    return holding;
}

void ReleasePads() {
    for (Pad& pad : pads) {
        ReleasePad(&pad);
    }
}

} // namespace winhost
