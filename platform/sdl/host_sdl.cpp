// The SDL2 host: a real window, keyboard, clock, cursor and presentation of the field on Linux.
#include "platform/field/field_placement.h"
#include "platform/sdl/keys_sdl.h"
#include "platform/sdl/options_sdl.h"
#include "platform/sdl/present_sdl.h"
#include "platform/gdi/text_gbk.h"
#include "platform/sdl/signals_sdl.h"
#include "platform/sdl/sound_sdl.h"
#include "platform/sdl/window_icons_sdl.h"
#include "platform/sdl/x11_sdl.h"
#include "platform/host.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace {

SDL_Window* window = nullptr;
SDL_Cursor* classCursor = nullptr;
bool videoStarted = false;
bool closeAskedBySignal = false;
// The program's icons, read while the window opens (OpenShownWindow) and set before it is shown.
std::vector<standin::CursorImage> iconsRead;

// Fullscreen that the host makes itself, with no window manager to ask: the window covers its
// display, and goes back to where it was.
bool ownFullscreen = false;
SDL_Rect windowedPlace{};

// The virtual key each physical key is holding down, 0 when up. Two keys can hold the same
// virtual key (both Enters, both Shifts): it stays down until the last of them is released.
int virtualKeyHeldBy[SDL_NUM_SCANCODES];
// Physical keys held down as one of the host's own keys (the pause, the sound, Alt+Enter): their
// auto-repeats and their release are the host's too, never the program's.
bool heldForHost[SDL_NUM_SCANCODES];

// The program stands still while the player has paused it or its window is minimised or hidden:
// no frame, no timer tick, no miss, until it goes on from where it stood.
bool pausedByPlayer = false;
// Set once Escape, the close button or a signal came while the program stood still: it is ending,
// and must take those messages, so it never stands still again.
bool endingFromStill = false;
bool standingStill = false;

// The monotonic clock in milliseconds.
uint64_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// The time the program has stood still, all of it, and when it began to now.
uint64_t stillMilliseconds = 0;
uint64_t stillSince = 0;

// Milliseconds since the system started, less the time the program stood still, wrapping at 32
// bits like the platform's tick count; the program seeds its random generator with it, so it
// must differ from run to run. It does not move while the program stands still. Whole
// milliseconds are taken out, so it still changes where the monotonic clock's millisecond does.
DWORD Milliseconds() {
    uint64_t now = standingStill ? stillSince : MonotonicMilliseconds();
    return static_cast<DWORD>(now - stillMilliseconds);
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

// What a game pad's controls hold: the D-pad's and the left stick's sides hold Left and Right,
// A and Start are Enter, Back is Escape. Each control is a source of its own, like a key.
enum PadControl { padLeft, padRight, stickLeft, stickRight, padA, padStart, padBack, padControls };
constexpr int padControlKey[padControls] = {VK_LEFT,   VK_RIGHT,  VK_LEFT,  VK_RIGHT,
                                            VK_RETURN, VK_RETURN, VK_ESCAPE};
// The stick holds a side past about half its travel and lets go under a third, so that a stick
// resting near the threshold does not chatter.
constexpr int stickPress = 16384;
constexpr int stickRelease = 11000;

struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    bool held[padControls] = {};
};
std::vector<Pad> pads;
bool gamepadsStarted = false;

int PadsHolding(int virtualKey) {
    int holding = 0;
    for (const Pad& pad : pads) {
        for (int control = 0; control < padControls; ++control) {
            holding += pad.held[control] && padControlKey[control] == virtualKey;
        }
    }
    return holding;
}

bool VirtualKeyHeldByAnother(int virtualKey, SDL_Scancode except) {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (scancode != except && virtualKeyHeldBy[scancode] == virtualKey) {
            return true;
        }
    }
    return PadsHolding(virtualKey) > 0;
}

bool KeyboardHolds(int virtualKey) {
    return std::find(std::begin(virtualKeyHeldBy), std::end(virtualKeyHeldBy), virtualKey) !=
           std::end(virtualKeyHeldBy);
}

// A pad's control goes down or up: the key it stands for does as a key would, down with the
// first source that holds it and up with the last.
void SetPadControl(Pad* pad, int control, bool down) {
    if (pad->held[control] == down) {
        return;
    }
    int virtualKey = padControlKey[control];
    bool heldBefore = KeyboardHolds(virtualKey) || PadsHolding(virtualKey) > 0;
    pad->held[control] = down;
    if (down) {
        standin::KeyDown(virtualKey, heldBefore);
    } else if (!KeyboardHolds(virtualKey) && PadsHolding(virtualKey) == 0) {
        standin::KeyUp(virtualKey);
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
    for (int control = 0; control < padControls; ++control) {
        SetPadControl(pad, control, false);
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
    if (pad == nullptr || (standingStill && button.button != SDL_CONTROLLER_BUTTON_BACK)) {
        return;
    }
    if (standingStill) {
        endingFromStill = true;
    }
    int control = -1;
    switch (button.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        control = padLeft;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        control = padRight;
        break;
    case SDL_CONTROLLER_BUTTON_A:
        control = padA;
        break;
    case SDL_CONTROLLER_BUTTON_START:
        control = padStart;
        break;
    case SDL_CONTROLLER_BUTTON_BACK:
        control = padBack;
        break;
    default:
        return;
    }
    SetPadControl(pad, control, button.state == SDL_PRESSED);
}

void OnPadAxis(const SDL_ControllerAxisEvent& axis) {
    Pad* pad = PadOf(axis.which);
    if (pad == nullptr || axis.axis != SDL_CONTROLLER_AXIS_LEFTX || standingStill) {
        return;
    }
    int value = axis.value;
    SetPadControl(pad, stickLeft, value < (pad->held[stickLeft] ? -stickRelease : -stickPress));
    SetPadControl(pad, stickRight, value > (pad->held[stickRight] ? stickRelease : stickPress));
}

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

// The picture is drawn at the field's size in the window, to be shown pixel for pixel.
void DrawAtWindowSize() {
    int width = 0;
    int height = 0;
    sdlhost::FieldSizeInWindow(&width, &height);
    standin::SetPictureSize(width, height);
}

bool Fullscreen() {
    return ownFullscreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// A window manager makes a window fullscreen when asked. Without one (a kiosk, a cabinet) SDL's
// request goes unanswered: SDL waits 100 ms for it, then draws for a screen-sized window that is
// not there. The host then moves and sizes the window over its display itself, at once.
void SetFullscreen(bool on) {
    if (on == Fullscreen()) {
        return;
    }
    if (ownFullscreen) {
        ownFullscreen = false;
        SDL_SetWindowSize(window, windowedPlace.w, windowedPlace.h);
        SDL_SetWindowPosition(window, windowedPlace.x, windowedPlace.y);
        return;
    }
    SDL_Rect display{};
    if (on && !sdlhost::WindowManagerRunning(window) &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
        ownFullscreen = true;
        SDL_GetWindowPosition(window, &windowedPlace.x, &windowedPlace.y);
        SDL_GetWindowSize(window, &windowedPlace.w, &windowedPlace.h);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        return;
    }
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// The sound key: the brief sign says what it did.
void ToggleSound() {
    switch (sdlhost::ToggleMute()) {
    case sdlhost::SoundToggle::muted:
        sdlhost::ShowBriefSign(U"静音 / Muted");
        break;
    case sdlhost::SoundToggle::unmuted:
        sdlhost::ShowBriefSign(U"取消静音 / Sound on");
        break;
    case sdlhost::SoundToggle::noSound:
        sdlhost::ShowBriefSign(U"无声 / No sound");
        break;
    }
}

// The host's own keys, which the game does not use: the program never sees them go down.
// True when the key was one.
bool TakeHostKey(const SDL_KeyboardEvent& key, int virtualKey) {
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool first = key.repeat == 0;
    // Alt+Enter is the fullscreen key, not also Enter: on the title it does not start play.
    if (virtualKey == VK_RETURN && alt) {
        if (first) {
            SetFullscreen(!Fullscreen());
        }
        return true;
    }
    if (virtualKey == VK_PAUSE || virtualKey == 'P') {
        if (first) {
            pausedByPlayer = !pausedByPlayer;
        }
        return true;
    }
    if (virtualKey == 'M') {
        if (first) {
            ToggleSound();
        }
        return true;
    }
    return false;
}

void OnKeyDown(const SDL_KeyboardEvent& key) {
    SDL_Scancode scancode = key.keysym.scancode;
    int virtualKey = sdlhost::VirtualKeyOf(key.keysym.sym, scancode);
    if (virtualKey == 0 || scancode < 0 || scancode >= SDL_NUM_SCANCODES || heldForHost[scancode]) {
        return;
    }
    if (virtualKeyHeldBy[scancode] == 0 && TakeHostKey(key, virtualKey)) {
        heldForHost[scancode] = true;
        return;
    }
    bool first = key.repeat == 0;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // F11 switches desktop fullscreen on and off. The key still reaches the program, as the
    // platform would deliver it; the game does nothing with it.
    if (first && virtualKey == VK_F11) {
        SetFullscreen(!Fullscreen());
    }
    // The platform's default window procedure closes a window on Alt+F4. Desktops usually take
    // that key themselves; this serves when none does (a bare X server).
    bool closing = first && virtualKey == VK_F4 && alt;
    if (closing) {
        standin::RequestClose();
    }
    if (standingStill) {
        // While the program stands still only Escape reaches it, and ends it as always; the
        // close ends it too. Other keys are dropped, not kept for when it goes on.
        if (virtualKey != VK_ESCAPE) {
            endingFromStill = endingFromStill || closing;
            return;
        }
        endingFromStill = true;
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

// Without the focus no releases arrive, so a key held while the user switches windows would stay
// down for good: release everything now.
void ReleaseAllKeys() {
    // The pads first: while a key still holds their key, they leave its release to the key.
    for (Pad& pad : pads) {
        ReleasePad(&pad);
    }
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
        endingFromStill = endingFromStill || standingStill;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        DrawAtWindowSize();
        sdlhost::ShowAgain();
        standin::InvalidateAll();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        sdlhost::ShowAgain();
        standin::InvalidateAll();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        ReleaseAllKeys();
        break;
    default:
        break;
    }
}

// Blocks until the monotonic clock passes its next whole millisecond, where the tick count
// changes: a busy-wait on the clock then reads each value once instead of spinning a core.
void SleepToNextMillisecond() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec until{now.tv_sec, (now.tv_nsec / 1000000 + 1) * 1000000};
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void CloseEverything() {
    sdlhost::ClosePresentation();
    StopGamepads();
    if (classCursor != nullptr) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(classCursor);
        classCursor = nullptr;
    }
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

// The Wayland library says why it cannot connect (XDG_RUNTIME_DIR unset, say) in a line of its
// own on stderr, before SDL reports only that Wayland is not available. Loaded first, the same
// library that SDL loads takes a handler that keeps that line for vod's one message during the
// start, and passes later ones on as vod's. Nothing happens where there is no such library.
std::string waylandComplaint;
bool videoStarting = false;

void OnWaylandLog(const char* format, va_list arguments) {
    char text[512];
    vsnprintf(text, sizeof text, format, arguments);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '.')) {
        line.pop_back();
    }
    if (line.starts_with("error: ")) {
        line.erase(0, 7);
    }
    if (videoStarting) {
        if (waylandComplaint.empty()) {
            waylandComplaint = line;
        }
    } else {
        fprintf(stderr, "vod: Wayland: %s\n", line.c_str());
    }
}

void KeepWaylandComplaints() {
    static bool kept = false;
    if (kept) {
        return;
    }
    kept = true;
    void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (wayland == nullptr) {
        return;
    }
    auto setHandler = reinterpret_cast<void (*)(void (*)(const char*, va_list))>(
        dlsym(wayland, "wl_log_set_handler_client"));
    if (setHandler != nullptr) {
        setHandler(OnWaylandLog);
    }
    // Kept loaded: SDL's own dlopen then finds this instance, with the handler set.
}

// SDL says no more than that a driver is not available when its library cannot connect: that
// adds nothing to the display's name.
std::string Informative(const std::string& error) {
    return error.ends_with(" not available") ? std::string() : error;
}

// The display systems vod tried and why each failed, for the one line it says.
std::string WhyNoWindow(const std::string& x11Error, const std::string& waylandError) {
    const char* x11Display = getenv("DISPLAY");
    const char* waylandDisplay = getenv("WAYLAND_DISPLAY");
    if (x11Display == nullptr && waylandDisplay == nullptr) {
        return "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    std::string why = "cannot open the window: ";
    if (waylandDisplay != nullptr) {
        why += std::string("no Wayland compositor answers on WAYLAND_DISPLAY=") + waylandDisplay;
        std::string reason =
            !waylandComplaint.empty() ? waylandComplaint : Informative(waylandError);
        if (!reason.empty()) {
            why += " (" + reason + ")";
        }
        why += x11Display != nullptr ? "; " : ", and DISPLAY is not set for X11";
    }
    if (x11Display != nullptr) {
        why += std::string("cannot open the X display ") + x11Display;
        if (!Informative(x11Error).empty()) {
            why += " (" + x11Error + ")";
        }
    }
    return why;
}

bool StartVideo(std::string* why) {
    const char* asked = getenv("SDL_VIDEODRIVER");
    if (getenv("WAYLAND_DISPLAY") != nullptr || (asked != nullptr && strstr(asked, "wayland"))) {
        KeepWaylandComplaints();
    }
    videoStarting = true;
    waylandComplaint.clear();
    if (asked != nullptr) {
        bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        videoStarting = false;
        if (started) {
            return true;
        }
        *why = std::string("cannot open the window: ") + SDL_GetError();
        if (!waylandComplaint.empty()) {
            *why += " (Wayland: " + waylandComplaint + ")";
        }
        return false;
    }
    std::string x11Error;
    std::string waylandError;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || !DriverShowsAWindow(driver)) {
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        if (started) {
            videoStarting = false;
            return true;
        }
        if (strcmp(driver, "x11") == 0) {
            x11Error = SDL_GetError();
        } else if (strcmp(driver, "wayland") == 0) {
            waylandError = SDL_GetError();
        }
    }
    videoStarting = false;
    *why = WhyNoWindow(x11Error, waylandError);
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

// Called by GetTickCount while the program busy-waits on a finished frame, which HostPresent has
// just put on the screen. The wait sleeps from one millisecond to the next: the program sees
// every tick count it would have seen spinning, and its frame ends on the same millisecond.
void HostWaitOnClock(bool startOfWait) {
    if (startOfWait) {
        sdlhost::NoteInFrameLog("finished");
        // The first frame is on the screen; its wait has time for the audio device.
        static bool soundPrepared = false;
        if (!soundPrepared) {
            soundPrepared = true;
            sdlhost::PrepareSoundDevice();
            StartGamepads();
        }
    }
    SleepToNextMillisecond();
}

// Called by Sleep, which only the end screens do: cut short by SIGINT or SIGTERM, so that the
// game ends at once with the end screen's own status.
void HostSleep(DWORD milliseconds) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000;
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    // A signal interrupts the sleep (EINTR), and is then seen here.
    while (!sdlhost::SignalArrived() &&
           clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

bool OpenShownWindow(const char* caption, int x, int y, int width, int height, std::string* why);
bool MakeWindow(const char* caption, int x, int y, int width, int height, std::string* why);
void PutIconOnWindow(const standin::CursorImage* icon);
standin::Placement FitOnScreen(int x, int y, int width, int height);

// Called by CreateWindowExA, once per run.
bool HostOpenWindow(const char* caption, int x, int y, int width, int height, std::string* why) {
    if (window != nullptr) {
        *why = "the window is already open";
        return false;
    }
    // A present must never wait for the display's refresh: the game paces itself.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Closing the window is the program's business (WM_CLOSE), not a quit of SDL's own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Xlib's input method reads the locale's compose table at start, half a megabyte of text
    // parsed in some 20 ms. Compose sequences only make text; the game takes keys, never text.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    sdlhost::GuardStartUp();
    bool opened = OpenShownWindow(caption, x, y, width, height, why);
    sdlhost::StopGuardingStartUp();
    return opened;
}

// Called by HostOpenWindow: the window, the presentation and the keys' initial state.
bool OpenShownWindow(const char* caption, int x, int y, int width, int height, std::string* why) {
    if (!StartVideo(why)) {
        return false;
    }
    videoStarted = true;
    // The display answered; the window it shows may be closed by a signal from now on.
    sdlhost::WatchSignals();
    if (strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        sdlhost::EndOnLostX11Connection();
    }
    // The window's first paint makes the game's fonts, and fontconfig's start (reading its
    // configuration and cache files, some 12 ms) is most of that: it runs beside the window's
    // making, and so does reading the program's icons (some 2 ms for vod's seven). Not before
    // the video driver's start, which may fork (D-Bus autolaunch): a child forked while another
    // thread holds the allocator's lock can never take it.
    std::thread fontconfigStart([] { FcInit(); });
    std::thread iconsReading([] { iconsRead = sdlhost::DecodeProgramIcons(); });
    bool made = MakeWindow(caption, x, y, width, height, why);
    iconsReading.join();
    if (made) {
        // The icons go on before the window is mapped: a window manager that finds a window
        // without one gives it its own, and one that read the window before the icons came can
        // write that over them.
        PutIconOnWindow(nullptr);
        SDL_ShowWindow(window);
    }
    fontconfigStart.join();
    return made;
}

// Where the window goes with its client area at the scale asked for (--scale), on the usable area
// of the screen at (x, y): as asked, where that fits. A scale too large for the screen is said
// once and lowered to what fits.
standin::Placement FitOnScreen(int x, int y, int width, int height) {
    double scale = sdlhost::HostOptions().scale;
    SDL_Point corner{x, y};
    int display = std::max(SDL_GetPointDisplayIndex(&corner), 0);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        return standin::Placement{x, y, static_cast<int>(std::lround(width * scale)),
                                  static_cast<int>(std::lround(height * scale))};
    }
    double fitted = scale;
    standin::Placement place = standin::FitWindow(
        x, y, width, height, scale, {usable.x, usable.y, usable.w, usable.h}, 0, 0, &fitted);
    if (scale > 1 && fitted < scale) {
        fprintf(stderr, "vod: --scale %g does not fit the screen; %.3g instead\n", scale, fitted);
    }
    return place;
}

// Called by OpenShownWindow once the video driver is up: the window, still hidden, with its
// presentation, and fullscreen if asked for.
bool MakeWindow(const char* caption, int x, int y, int width, int height, std::string* why) {
    // An OpenGL window only for a renderer that needs one: making it loads the whole OpenGL
    // stack, which without graphics hardware is tens of megabytes and most of the start-up.
    std::string utf8Caption = Utf8OfGbk(caption);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    const sdlhost::Options& options = sdlhost::HostOptions();
    // Where the program asked, as the platform places a window's outer corner, and at the scale
    // asked for, where that fits the screen; a window manager that places windows itself may
    // still choose.
    bool anywhere = x == CW_USEDEFAULT;
    standin::Placement place = FitOnScreen(anywhere ? 0 : x, anywhere ? 0 : y, width, height);
    width = place.width;
    height = place.height;
    x = anywhere ? SDL_WINDOWPOS_UNDEFINED : place.x;
    y = anywhere ? SDL_WINDOWPOS_UNDEFINED : place.y;
    if (sdlhost::PresentationWantsOpenGl()) {
        window =
            SDL_CreateWindow(utf8Caption.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
    }
    if (window == nullptr) {
        window = SDL_CreateWindow(utf8Caption.c_str(), x, y, width, height, flags);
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
    std::fill(std::begin(heldForHost), std::end(heldForHost), false);
    pausedByPlayer = false;
    endingFromStill = false;
    // Made as a window first, so that there is a window manager to ask, or the host's own way.
    if (options.fullscreen) {
        SetFullscreen(true);
    }
    DrawAtWindowSize();
    return true;
}

// Called by DestroyWindow, and by CreateWindowExA when WM_CREATE refuses the window.
void HostCloseWindow() {
    CloseEverything();
}

namespace {

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        OnKeyDown(event.key);
        break;
    case SDL_KEYUP:
        OnKeyUp(event.key);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        OnPadAdded(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        OnPadRemoved(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        OnPadButton(event.cbutton);
        break;
    case SDL_CONTROLLERAXISMOTION:
        OnPadAxis(event.caxis);
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(event.window);
        break;
    default:
        break;
    }
}

// A signal closes the window as its close button does, once.
void CloseOnSignal() {
    if (sdlhost::SignalArrived() && !closeAskedBySignal) {
        closeAskedBySignal = true;
        standin::RequestClose();
    }
}

bool ShouldStandStill() {
    if (window == nullptr || endingFromStill) {
        return false;
    }
    return pausedByPlayer ||
           (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// "what TICK" in the frame log, with the program's tick count.
void NoteTickInFrameLog(const char* what) {
    char line[48];
    snprintf(line, sizeof line, "%s %u", what, static_cast<unsigned>(Milliseconds()));
    sdlhost::NoteInFrameLog(line);
}

// Called by HostPoll while the player has paused the program or its window is minimised or
// hidden: blocks, with the clock stopped, the sound held and the held keys let go, taking the
// window's events, until neither holds or the program is to end (Escape, the close button, a
// signal), then goes on from the same millisecond.
void StandStill() {
    ReleaseAllKeys();
    stillSince = MonotonicMilliseconds();
    standingStill = true;
    NoteTickInFrameLog("paused");
    sdlhost::HoldSound(true);
    while (ShouldStandStill()) {
        if (sdlhost::SignalArrived()) {
            CloseOnSignal();
            endingFromStill = true;
            break;
        }
        if (pausedByPlayer) {
            sdlhost::ShowLastingSign(U"暂停 / Paused");
        } else {
            sdlhost::HideLastingSign();
        }
        // The sign, and the picture again where the window was uncovered or resized.
        sdlhost::PresentField(standin::CurrentPicture(), {});
        // Polled, with a short sleep between: SDL's own wait wakes itself with an event sent to
        // the window over a second connection, which can reach the X server after the window
        // has gone (closed while paused), and Xlib then ends the process at SDL's exit.
        SDL_Event event;
        bool any = false;
        while (SDL_PollEvent(&event)) {
            HandleEvent(event);
            any = true;
        }
        if (!any) {
            SDL_Delay(10);
        }
    }
    pausedByPlayer = false;
    sdlhost::HoldSound(false);
    stillMilliseconds += MonotonicMilliseconds() - stillSince;
    standingStill = false;
    NoteTickInFrameLog("resumed");
    sdlhost::HideLastingSign();
    if (window != nullptr) {
        sdlhost::PresentField(standin::CurrentPicture(), {});
    }
}

} // namespace

// Called by PeekMessageA and GetAsyncKeyState, several times per frame; blocks while the
// program stands still.
void HostPoll() {
    if (window == nullptr) {
        return;
    }
    CloseOnSignal();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
    }
    if (ShouldStandStill()) {
        StandStill();
    }
}

// Called as the program starts waiting on a finished frame, by PeekMessageA once per loop
// iteration, by GdiFlush and by Sleep.
void HostPresent(const standin::Picture& picture, std::span<const standin::RowBand> changed) {
    sdlhost::PresentField(picture, changed);
}

// Called by ShowCursor when the cursor's visibility changes (hidden at the start of play).
void HostShowCursor(bool visible) {
    if (videoStarted) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
    // The game hides the cursor as play starts: benchmarks tell title frames from play by it.
    sdlhost::NoteInFrameLog(visible ? "cursor-shown" : "cursor-hidden");
}

// The window's icon: the program's own set where it carries one (vod, SetProgramIcons), every
// size of it on X11 and the largest elsewhere; otherwise the class's icon.
void PutIconOnWindow(const standin::CursorImage* icon) {
    if (!iconsRead.empty()) {
        if (sdlhost::SetX11WindowIcons(window, iconsRead)) {
            return;
        }
        icon = &iconsRead.back();
    }
    if (icon == nullptr || icon->argb.empty()) {
        return;
    }
    if (SDL_Surface* surface = SurfaceOf(*icon)) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

// Called by CreateWindowExA with the class's icon. A program's own icon set went on as its
// window was made (OpenShownWindow) and stays.
void HostSetIcon(const standin::CursorImage* icon) {
    if (window == nullptr || !iconsRead.empty()) {
        return;
    }
    PutIconOnWindow(icon);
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
