// The SDL host's game pads, plugged in and out while the game runs: their controls hold the keys
// the platform's pads stand for (platform/controls/pad_keys.h).
#include "platform/controls/pad_keys.h"
#include "platform/controls/pause.h"
#include "platform/host.h"
#include "platform/sdl/host_sdl.h"

#include <vector>

namespace {

struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    controls::PadHolds holds;
};
std::vector<Pad> pads;
bool gamepadsStarted = false;

// A pad's control goes down or up: the key it stands for does as a key would
// (controls::ChangePadControl).
void SetPadControl(Pad* pad, int control, bool down) {
    int virtualKey = controls::padControlKey[control];
    switch (controls::ChangePadControl(&pad->holds, control, down,
                                       {sdlhost::KeyboardHolds, sdlhost::PadsHolding})) {
    case controls::PadKeyChange::down:
        standin::KeyDown(virtualKey, false);
        break;
    case controls::PadKeyChange::repeat:
        standin::KeyDown(virtualKey, true);
        break;
    case controls::PadKeyChange::up:
        standin::KeyUp(virtualKey);
        break;
    case controls::PadKeyChange::none:
        break;
    }
}

Pad* PadOf(SDL_JoystickID id) {
    for (Pad& pad : pads) {
        if (pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

void ReleasePad(Pad* pad) {
    for (int control = 0; control < controls::padControls; ++control) {
        SetPadControl(pad, control, false);
    }
}

} // namespace

namespace sdlhost {

// Pads come and go while the game runs: SDL announces those already there as arrivals too.
void StartGamepads() {
    if (gamepadsStarted) {
        return;
    }
    gamepadsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void StopGamepads() {
    for (Pad& pad : pads) {
        SDL_GameControllerClose(pad.controller);
    }
    pads.clear();
    if (gamepadsStarted) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        gamepadsStarted = false;
    }
}

void OnPadAdded(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (PadOf(id) != nullptr) {
        SDL_GameControllerClose(controller); // announced twice: already open
        return;
    }
    Pad pad;
    pad.id = id;
    pad.controller = controller;
    pads.push_back(pad);
}

void OnPadRemoved(SDL_JoystickID id) {
    Pad* pad = PadOf(id);
    if (pad == nullptr) {
        return;
    }
    ReleasePad(pad);
    SDL_GameControllerClose(pad->controller);
    pads.erase(pads.begin() + (pad - pads.data()));
}

void OnPadButton(const SDL_ControllerButtonEvent& button) {
    Pad* pad = PadOf(button.which);
    // While the program stands still only Back (Escape) reaches it, as on the keyboard; every
    // control was let go as it began to.
    bool back = button.button == SDL_CONTROLLER_BUTTON_BACK;
    if (pad == nullptr || (controls::StandingStill() && !back)) {
        return;
    }
    if (controls::StandingStill()) {
        controls::NoteEnding();
    }
    int control = -1;
    switch (button.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        control = controls::padLeft;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        control = controls::padRight;
        break;
    case SDL_CONTROLLER_BUTTON_A:
        control = controls::padA;
        break;
    case SDL_CONTROLLER_BUTTON_START:
        control = controls::padStart;
        break;
    case SDL_CONTROLLER_BUTTON_BACK:
        control = controls::padBack;
        break;
    default:
        return;
    }
    SetPadControl(pad, control, button.state == SDL_PRESSED);
}

void OnPadAxis(const SDL_ControllerAxisEvent& axis) {
    Pad* pad = PadOf(axis.which);
    if (pad == nullptr || axis.axis != SDL_CONTROLLER_AXIS_LEFTX || controls::StandingStill()) {
        return;
    }
    bool* held = pad->holds.held;
    SetPadControl(pad, controls::stickLeft,
                  controls::StickHolds(axis.value, -1, held[controls::stickLeft]));
    SetPadControl(pad, controls::stickRight,
                  controls::StickHolds(axis.value, +1, held[controls::stickRight]));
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

} // namespace sdlhost
