// The SDL2 host: a real window, keyboard, clock, cursor and presentation of the field on Linux.
#include "platform/sdl/keys_sdl.h"
#include "platform/sdl/present_sdl.h"
#include "platform/gdi/text_gbk.h"
#include "platform/host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

SDL_Window* window = nullptr;
SDL_Cursor* classCursor = nullptr;
bool videoStarted = false;

// The virtual key each physical key is holding down, 0 when up. Two keys can hold the same
// virtual key (both Enters, both Shifts): it stays down until the last of them is released.
int virtualKeyHeldBy[SDL_NUM_SCANCODES];

// Milliseconds since the system started, wrapping at 32 bits like the platform's tick count; the
// program seeds its random generator with it, so it must differ from run to run.
DWORD Milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                              static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

// Window captions are GBK bytes, SDL wants UTF-8: a byte that is not GBK shows as '?'.
std::string Utf8OfGbk(const char* text) {
    return gdi::GbkToUtf8(text, gdi::InvalidGbk::shownAsQuestionMark);
}

// An SDL surface over a decoded icon or cursor image, which it does not own.
SDL_Surface* SurfaceOf(const standin::CursorImage& image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.argb.data()), image.width,
                                              image.height, 32, image.width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

bool VirtualKeyHeldByAnother(int virtualKey, SDL_Scancode except) {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (scancode != except && virtualKeyHeldBy[scancode] == virtualKey) {
            return true;
        }
    }
    return false;
}

void OnKeyDown(const SDL_KeyboardEvent& key) {
    SDL_Scancode scancode = key.keysym.scancode;
    int virtualKey = sdlhost::VirtualKeyOf(key.keysym.sym, scancode);
    if (virtualKey == 0 || scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return;
    }
    bool repeat = key.repeat != 0 || virtualKeyHeldBy[scancode] != 0 ||
                  VirtualKeyHeldByAnother(virtualKey, scancode);
    virtualKeyHeldBy[scancode] = virtualKey;
    standin::KeyDown(virtualKey, repeat);
    // The platform's default window procedure closes a window on Alt+F4. Desktops usually take
    // that key themselves; this serves when none does (a bare X server).
    if (virtualKey == VK_F4 && (key.keysym.mod & KMOD_ALT) != 0 && key.repeat == 0) {
        standin::RequestClose();
    }
}

void OnKeyUp(const SDL_KeyboardEvent& key) {
    SDL_Scancode scancode = key.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES || virtualKeyHeldBy[scancode] == 0) {
        return;
    }
    int virtualKey = virtualKeyHeldBy[scancode];
    virtualKeyHeldBy[scancode] = 0;
    if (!VirtualKeyHeldByAnother(virtualKey, scancode)) {
        standin::KeyUp(virtualKey);
    }
}

// Without the focus no releases arrive, so a key held while the user switches windows would stay
// down for good: release everything now.
void ReleaseAllKeys() {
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

void OnWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        standin::RequestClose();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        standin::InvalidateAll();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        ReleaseAllKeys();
        break;
    default:
        break;
    }
}

// VOD_FRAME_LOG names a file that gets one line per present, the monotonic clock in
// microseconds, for measuring the frame pacing from outside. Nothing is written unless it is set.
FILE* OpenFrameLog() {
    const char* path = getenv("VOD_FRAME_LOG");
    return path != nullptr && *path != '\0' ? fopen(path, "w") : nullptr;
}

void LogPresent() {
    static FILE* frameLog = OpenFrameLog();
    if (frameLog == nullptr) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(frameLog, "%lld\n",
            static_cast<long long>(now.tv_sec) * 1000000 +
                static_cast<long long>(now.tv_nsec) / 1000);
}

void Present() {
    if (window == nullptr) {
        return;
    }
    sdlhost::PresentField(standin::Framebuffer());
    LogPresent();
}

void CloseEverything() {
    if (classCursor != nullptr) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(classCursor);
        classCursor = nullptr;
    }
    sdlhost::ClosePresentation();
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

// SDL falls back to drivers that show nothing (offscreen, dummy) when no display can be had;
// for a game that is a failure, unless the user asked for one by SDL_VIDEODRIVER.
bool DriverShowsAWindow(const char* driver) {
    if (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0 ||
        strcmp(driver, "evdev") == 0) {
        return false;
    }
    // Without a session to talk to, the Wayland library only prints a complaint of its own.
    return strcmp(driver, "wayland") != 0 || getenv("WAYLAND_DISPLAY") != nullptr;
}

bool StartVideo(std::string* why) {
    if (getenv("SDL_VIDEODRIVER") != nullptr) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            return true;
        }
        *why = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    std::string firstError;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || !DriverShowsAWindow(driver)) {
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        if (started) {
            return true;
        }
        if (firstError.empty()) {
            firstError = SDL_GetError();
        }
    }
    const char* display = getenv("DISPLAY");
    if (display == nullptr && getenv("WAYLAND_DISPLAY") == nullptr) {
        *why = "no display to open the window on (DISPLAY is not set)";
    } else {
        *why = std::string("cannot open the window on display ") +
               (display != nullptr ? display : getenv("WAYLAND_DISPLAY")) + ": " +
               (firstError.empty() ? "no video driver" : firstError);
    }
    return false;
}

} // namespace

// Called by the window manager and the trace whenever they need the time.
DWORD HostNow() {
    return Milliseconds();
}

DWORD HostTickCount() {
    return Milliseconds();
}

// The present rides on the frame's own busy-wait, so that it never lengthens a frame: the frame
// is drawn and the program is only waiting. The PeekMessageA that follows then has nothing new
// to show.
void HostWaitOnClock(bool startOfWait) {
    if (startOfWait) {
        Present();
    }
}

void HostSleep(DWORD milliseconds) {
    SDL_Delay(milliseconds);
}

// Called by CreateWindowExA, once per run.
bool HostOpenWindow(const char* caption, int width, int height, std::string* why) {
    if (window != nullptr) {
        *why = "the window is already open";
        return false;
    }
    // A present must never wait for the display's refresh: the game paces itself.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Closing the window is the program's business (WM_CLOSE), not a quit of SDL's own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (!StartVideo(why)) {
        return false;
    }
    videoStarted = true;
    // An OpenGL window from the start, so that a hardware renderer does not have to make the
    // window again once it is shown; a plain one where OpenGL cannot be loaded.
    std::string utf8Caption = Utf8OfGbk(caption);
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    window = SDL_CreateWindow(utf8Caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              width, height, flags | SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        window = SDL_CreateWindow(utf8Caption.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                  SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    }
    if (window == nullptr) {
        *why = std::string("cannot open the window: ") + SDL_GetError();
        CloseEverything();
        return false;
    }
    if (!sdlhost::OpenPresentation(window, why)) {
        CloseEverything();
        return false;
    }
    // Keys are keys here, not text: no input method may swallow them into a composition.
    SDL_StopTextInput();
    std::fill(std::begin(virtualKeyHeldBy), std::end(virtualKeyHeldBy), 0);
    return true;
}

// Called by DestroyWindow, and by CreateWindowExA when WM_CREATE refuses the window.
void HostCloseWindow() {
    CloseEverything();
}

// Called by PeekMessageA and GetAsyncKeyState, several times per frame.
void HostPoll() {
    if (window == nullptr) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
            OnKeyDown(event.key);
            break;
        case SDL_KEYUP:
            OnKeyUp(event.key);
            break;
        case SDL_WINDOWEVENT:
            OnWindowEvent(event.window);
            break;
        case SDL_QUIT: // a signal such as Ctrl+C in the terminal: close as the close button does
            standin::RequestClose();
            break;
        default:
            break;
        }
    }
}

// Called by PeekMessageA once per loop iteration, by GdiFlush and by Sleep.
void HostPresent(bool drawnSinceShown) {
    if (drawnSinceShown) {
        Present();
    }
}

// Called by ShowCursor when the cursor's visibility changes (hidden at the start of play).
void HostShowCursor(bool visible) {
    if (videoStarted) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

// Called by CreateWindowExA with the class's icon.
void HostSetIcon(const standin::CursorImage* icon) {
    if (window == nullptr || icon == nullptr || icon->argb.empty()) {
        return;
    }
    if (SDL_Surface* surface = SurfaceOf(*icon)) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

// Called by CreateWindowExA with the class's cursor; nullptr for the system's arrow.
void HostSetCursor(const standin::CursorImage* cursor) {
    if (window == nullptr) {
        return;
    }
    SDL_Cursor* replacement = nullptr;
    if (cursor != nullptr && !cursor->argb.empty()) {
        if (SDL_Surface* surface = SurfaceOf(*cursor)) {
            replacement = SDL_CreateColorCursor(surface, cursor->hotX, cursor->hotY);
            SDL_FreeSurface(surface);
        }
    }
    SDL_SetCursor(replacement != nullptr ? replacement : SDL_GetDefaultCursor());
    if (classCursor != nullptr) {
        SDL_FreeCursor(classCursor);
    }
    classCursor = replacement;
}
