// The browser host's game pads, read from the page at the start of each frame's wait: their
// controls hold the keys the platform's pads stand for (platform/controls/pad_keys.h), as the SDL
// host's do.
#include "platform/controls/pad_keys.h"
#include "platform/controls/pause.h"
#include "platform/host.h"
#include "platform/web/host_web.h"

#include <emscripten.h>

#include <vector>

namespace {

// A pad as the page reads it: the browser's index for it, its buttons (padA and on, a bit each)
// and its left stick across, -32768 to 32767.
constexpr int padReadingWords = 3;
constexpr int padButtonA = 1 << 0;
constexpr int padButtonStart = 1 << 1;
constexpr int padButtonBack = 1 << 2;
constexpr int padButtonLeft = 1 << 3;
constexpr int padButtonRight = 1 << 4;
constexpr int padsRead = 8;

// The pads in the standard mapping the page can read now, into readings: how many.
EM_JS(int, PageReadPads, (int* readings, int most),
      { return Module.page.readPads(HEAP32, readings >> 2, most); });

struct Pad {
    int index = -1;
    controls::PadHolds holds;
};
std::vector<Pad> pads;

// A pad's control goes down or up: the key it stands for does as a key would
// (controls::ChangePadControl).
void SetPadControl(Pad* pad, int control, bool down) {
    int virtualKey = controls::padControlKey[control];
    if (down && virtualKey == VK_RETURN && !webhost::MadeSoundsIn()) {
        return; // taken at a later reading, once play's music is in
    }
    switch (controls::ChangePadControl(&pad->holds, control, down,
                                       {webhost::PageHolds, webhost::PadsHolding})) {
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

void ReleasePad(Pad* pad) {
    for (int control = 0; control < controls::padControls; ++control) {
        SetPadControl(pad, control, false);
    }
}

// The controls of one pad's reading. While the program stands still only Back (Escape) reaches
// it, as on the keyboard; every control was let go as it began to.
void TakeReading(Pad* pad, int buttons, int stick) {
    if (controls::StandingStill()) {
        bool back = (buttons & padButtonBack) != 0;
        if (back && !pad->holds.held[controls::padBack]) {
            controls::NoteEnding();
            SetPadControl(pad, controls::padBack, true);
        }
        return;
    }
    bool* held = pad->holds.held;
    SetPadControl(pad, controls::padLeft, (buttons & padButtonLeft) != 0);
    SetPadControl(pad, controls::padRight, (buttons & padButtonRight) != 0);
    SetPadControl(pad, controls::stickLeft,
                  controls::StickHolds(stick, -1, held[controls::stickLeft]));
    SetPadControl(pad, controls::stickRight,
                  controls::StickHolds(stick, +1, held[controls::stickRight]));
    SetPadControl(pad, controls::padA, (buttons & padButtonA) != 0);
    SetPadControl(pad, controls::padStart, (buttons & padButtonStart) != 0);
    SetPadControl(pad, controls::padBack, (buttons & padButtonBack) != 0);
}

} // namespace

void webhost::ReadPads() {
    int readings[padsRead * padReadingWords];
    int count = PageReadPads(readings, padsRead);
    // A pad no longer listed (unplugged) lets go of everything it held.
    for (size_t i = 0; i < pads.size();) {
        bool listed = false;
        for (int k = 0; k < count; ++k) {
            listed = listed || readings[k * padReadingWords] == pads[i].index;
        }
        if (listed) {
            ++i;
            continue;
        }
        ReleasePad(&pads[i]);
        pads.erase(pads.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (int k = 0; k < count; ++k) {
        const int* reading = readings + k * padReadingWords;
        Pad* pad = nullptr;
        for (Pad& known : pads) {
            if (known.index == reading[0]) {
                pad = &known;
            }
        }
        if (pad == nullptr) {
            pads.push_back(Pad{reading[0], {}});
            pad = &pads.back();
        }
        TakeReading(pad, reading[1], reading[2]);
    }
}

int webhost::PadsHolding(int virtualKey) {
    int holding = 0;
    for (const Pad& pad : pads) {
        holding += controls::ControlsHolding(pad.holds, virtualKey);
    }
    return holding;
}

void webhost::ReleasePads() {
    for (Pad& pad : pads) {
        ReleasePad(&pad);
    }
}
