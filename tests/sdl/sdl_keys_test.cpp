// The SDL host's key table: which virtual key each SDL key reports.
#include "platform/sdl/keys_sdl.h"

#include "platform/declarations/win32_standin.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char* what;
    SDL_Keycode key;
    SDL_Scancode scancode;
    int virtualKey;
};

TEST(SdlKeys, KeysMapToTheirVirtualKeys) {
    const KeyCase cases[] = {
        {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {"F3", SDLK_F3, SDL_SCANCODE_F3, VK_F3},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, VK_F12},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {"left Ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
        {"keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, 0x65},
        {"z", SDLK_z, SDL_SCANCODE_Z, 'Z'},
        // Letters follow the layout: 'a' typed by the key where QWERTY has Q.
        {"AZERTY a", SDLK_a, SDL_SCANCODE_Q, 'A'},
        // A layout without Latin letters reports the letter of the key's position.
        {"Cyrillic ef", 0x0444, SDL_SCANCODE_A, 'A'},
        // The digit row goes by position, whatever the layout types there.
        {"AZERTY 1", SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {"0", SDLK_0, SDL_SCANCODE_0, '0'},
        {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
        {"volume up", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(sdlhost::VirtualKeyOf(c.key, c.scancode), c.virtualKey) << c.what;
    }
}

} // namespace
