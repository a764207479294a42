// The SDL host's key table: SDL keycodes and scancodes to the platform's virtual-key codes.
#include "platform/sdl/keys_sdl.h"

#include "platform/declarations/win32_standin.h"

namespace sdlhost {

namespace {

// Virtual keys the stand-in's header has no name for.
constexpr int vkCapital = 0x14;
constexpr int vkSnapshot = 0x2C;
constexpr int vkLeftWindows = 0x5B;
constexpr int vkRightWindows = 0x5C;
constexpr int vkApps = 0x5D;
// The codes for keypad 1 to 9 are counted up from this one, to 0x69, just below vkMultiply.
constexpr int vkNumpad0 = 0x60;
constexpr int vkMultiply = 0x6A;
constexpr int vkAdd = 0x6B;
// 0x6C, the separator key's code, lies between vkAdd and this one, so the keypad operators can't
// be counted up from vkMultiply.
constexpr int vkSubtract = 0x6D;
constexpr int vkDecimal = 0x6E;
constexpr int vkDivide = 0x6F;
constexpr int vkF13 = 0x7C;
constexpr int vkNumLock = 0x90;
constexpr int vkScroll = 0x91;
constexpr int vkOemSemicolon = 0xBA;
constexpr int vkOemPlus = 0xBB;
constexpr int vkOemComma = 0xBC;
constexpr int vkOemMinus = 0xBD;
constexpr int vkOemPeriod = 0xBE;
constexpr int vkOemSlash = 0xBF;
constexpr int vkOemBacktick = 0xC0;
constexpr int vkOemOpenBracket = 0xDB;
constexpr int vkOemBackslash = 0xDC;
constexpr int vkOemCloseBracket = 0xDD;
constexpr int vkOemQuote = 0xDE;

// Tries the runs of consecutive codes first, then single keys. The 0 at the end tells VirtualKeyOf
// to go by position instead, so a key belongs here when the layout may move it. The top row's
// digits and the punctuation are left out for that reason.
int VirtualKeyOfKeycode(SDL_Keycode key) {
    // SDL's letter keycodes are the lower-case ASCII codes, while virtual keys use the upper-case
    // ones: SDLK_c is 2 past SDLK_a and gives 'A' + 2, 'C'.
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + static_cast<int>(key - SDLK_a);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + static_cast<int>(key - SDLK_F1);
    }
    // A range of its own, because SDL's keycodes jump between F12 and F13, though the virtual keys
    // run on without a gap.
    if (key >= SDLK_F13 && key <= SDLK_F24) {
        return vkF13 + static_cast<int>(key - SDLK_F13);
    }
    // SDL puts keypad 0 after 9, so the run starts at 1 and 0 has its own case below. Keypad 5
    // gives 0x60 + 1 + 4 = 0x65. Num Lock is not looked at: these keys give digit codes in either
    // state.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return vkNumpad0 + 1 + static_cast<int>(key - SDLK_KP_1);
    }
    switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    // Both sides of Shift, Ctrl and Alt share one code, so the side is lost here; the two GUI keys
    // keep theirs.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_LGUI:
        return vkLeftWindows;
    case SDLK_RGUI:
        return vkRightWindows;
    case SDLK_APPLICATION:
        return vkApps;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return vkCapital;
    case SDLK_NUMLOCKCLEAR:
        return vkNumLock;
    case SDLK_SCROLLLOCK:
        return vkScroll;
    case SDLK_PRINTSCREEN:
        return vkSnapshot;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_KP_0:
        return vkNumpad0;
    case SDLK_KP_MULTIPLY:
        return vkMultiply;
    case SDLK_KP_PLUS:
        return vkAdd;
    case SDLK_KP_MINUS:
        return vkSubtract;
    case SDLK_KP_PERIOD:
        return vkDecimal;
    case SDLK_KP_DIVIDE:
        return vkDivide;
    default:
        return 0;
    }
}

// Keys whose virtual key depends on where they sit, not on what they type.
int VirtualKeyOfPosition(SDL_Scancode scancode) {
    // Reached when the keycode had no entry, as on a Cyrillic layout: the key in the A position
    // types a letter outside a to z and still gives 'A'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'A' + static_cast<int>(scancode - SDL_SCANCODE_A);
    }
    // SDL's scancodes run 1 to 9 and then 0, unlike ASCII, so 0 can't join this range and is
    // handled in the switch.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + static_cast<int>(scancode - SDL_SCANCODE_1);
    }
    switch (scancode) {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_SEMICOLON:
        return vkOemSemicolon;
    case SDL_SCANCODE_EQUALS:
        return vkOemPlus;
    case SDL_SCANCODE_COMMA:
        return vkOemComma;
    case SDL_SCANCODE_MINUS:
        return vkOemMinus;
    case SDL_SCANCODE_PERIOD:
        return vkOemPeriod;
    case SDL_SCANCODE_SLASH:
        return vkOemSlash;
    case SDL_SCANCODE_GRAVE:
        return vkOemBacktick;
    case SDL_SCANCODE_LEFTBRACKET:
        return vkOemOpenBracket;
    case SDL_SCANCODE_BACKSLASH:
        return vkOemBackslash;
    case SDL_SCANCODE_RIGHTBRACKET:
        return vkOemCloseBracket;
    case SDL_SCANCODE_APOSTROPHE:
        return vkOemQuote;
    default:
        return 0;
    }
}

} // namespace

int VirtualKeyOf(SDL_Keycode key, SDL_Scancode scancode) {
    // Works as one range because the scancode of 0 directly follows that of 9. These ten keys skip
    // the keycode table, so whatever a layout types with them, they report '0' to '9'.
    bool digitRow = scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0;
    if (!digitRow) {
        // The keycode goes first so that the layout decides: on a French keyboard the key in the
        // semicolon position types m and gives 'M', not vkOemSemicolon.
        if (int virtualKey = VirtualKeyOfKeycode(key); virtualKey != 0) {
            return virtualKey;
        }
    }
    return VirtualKeyOfPosition(scancode);
}

} // namespace sdlhost
