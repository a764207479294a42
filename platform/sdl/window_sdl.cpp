// The SDL host's window: opening it where it fits the screen at the scale asked for, fullscreen on
// its display and back, its icons and cursor, and closing it.
#include "platform/controls/command_line.h"
#include "platform/controls/pause.h"
#include "platform/controls/signs.h"
#include "platform/field/field_placement.h"
#include "platform/gdi/text_gbk.h"
#include "platform/host.h"
#include "platform/sdl/host_sdl.h"
#include "platform/sdl/present_sdl.h"
#include "platform/sdl/signals_sdl.h"
#include "platform/sdl/video_start_sdl.h"
#include "platform/sdl/window_icons_sdl.h"
#include "platform/sdl/x11_sdl.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

SDL_Window* window = nullptr;
SDL_Cursor* classCursor = nullptr;
bool videoStarted = false;
// The program's icons, read while the window opens (OpenShownWindow) and set before it is shown.
std::vector<standin::CursorImage> iconsRead;

// Fullscreen that the host makes itself, with no window manager to ask: the window covers its
// display, and goes back to where it was.
bool ownFullscreen = false;
SDL_Rect windowedPlace{};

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

void CloseEverything() {
    sdlhost::ClosePresentation();
    controls::ClearSigns();
    sdlhost::StopGamepads();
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

// The usable area (without panels) of the display at that point, or false.
bool UsableAreaAt(int x, int y, standin::Placement* usable) {
    SDL_Point corner{x, y};
    int display = std::max(SDL_GetPointDisplayIndex(&corner), 0);
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0) {
        return false;
    }
    *usable = standin::Placement{area.x, area.y, area.w, area.h};
    return true;
}

// The scale of the first window: the one asked for (--scale), or what suits the screen.
double ScaleAskedFor(const standin::Placement* usable) {
    double asked = controls::HostOptions().scale;
    if (asked > 0 || usable == nullptr) {
        return asked > 0 ? asked : 1;
    }
    return standin::StartScale(1, *usable);
}

// Where the window goes with its client area at the scale asked for (--scale), on the usable area
// of the screen at (x, y), with a frame of that size around it: as asked, where that fits. A
// scale asked for that is too large for the screen is said once and lowered to what fits.
standin::Placement FitOnScreen(int x, int y, int width, int height, int frameX, int frameY,
                               bool sayLowered) {
    standin::Placement usable;
    if (!UsableAreaAt(x, y, &usable)) {
        double scale = ScaleAskedFor(nullptr);
        return standin::Placement{x, y, static_cast<int>(std::lround(width * scale)),
                                  static_cast<int>(std::lround(height * scale))};
    }
    double scale = ScaleAskedFor(&usable);
    double fitted = scale;
    standin::Placement place =
        standin::FitWindow(x, y, width, height, scale, usable, frameX, frameY, &fitted);
    if (sayLowered && controls::HostOptions().scale > 1 && fitted < scale) {
        fprintf(stderr, "vod: --scale %g does not fit the screen; %.3g instead\n", scale, fitted);
    }
    return place;
}

// Called before the window is shown, once the window manager has said what frame it will draw:
// a window whose frame would reach past the usable area (a title bar below a laptop's screen) is
// moved, or made smaller, to fit with it. A window manager places a new window's frame where the
// window was asked to be.
void FitWithFrame(int x, int y, int width, int height) {
    int frameX = 0;
    int frameY = 0;
    if (Fullscreen() || !sdlhost::FrameOfUnmappedWindow(window, &frameX, &frameY) ||
        (frameX == 0 && frameY == 0)) {
        return;
    }
    standin::Placement place = FitOnScreen(x, y, width, height, frameX, frameY, false);
    SDL_SetWindowSize(window, place.width, place.height);
    SDL_SetWindowPosition(window, place.x, place.y);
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

// Called by OpenShownWindow once the video driver is up: the window, still hidden, with its
// presentation.
bool MakeWindow(const char* caption, int x, int y, int width, int height, std::string* why) {
    // An OpenGL window only for a renderer that needs one: making it loads the whole OpenGL
    // stack, which without graphics hardware is tens of megabytes and most of the start-up.
    std::string utf8Caption = Utf8OfGbk(caption);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    // Where the program asked, as the platform places a window's outer corner, and at the scale
    // asked for, where that fits the screen; a window manager that places windows itself may
    // still choose.
    bool anywhere = x == CW_USEDEFAULT;
    standin::Placement place =
        FitOnScreen(anywhere ? 0 : x, anywhere ? 0 : y, width, height, 0, 0, true);
    x = anywhere ? SDL_WINDOWPOS_UNDEFINED : place.x;
    y = anywhere ? SDL_WINDOWPOS_UNDEFINED : place.y;
    if (sdlhost::PresentationWantsOpenGl()) {
        window = SDL_CreateWindow(utf8Caption.c_str(), x, y, place.width, place.height,
                                  flags | SDL_WINDOW_OPENGL);
    }
    if (window == nullptr) {
        window = SDL_CreateWindow(utf8Caption.c_str(), x, y, place.width, place.height, flags);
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
    sdlhost::ForgetKeys();
    controls::ResetPause();
    // Made as a window first, so that there is a window manager to ask, or the host's own way.
    if (controls::HostOptions().fullscreen) {
        SetFullscreen(true);
    }
    sdlhost::DrawAtWindowSize();
    return true;
}

// Called by HostOpenWindow: the window, the presentation and the keys' initial state.
bool OpenShownWindow(const char* caption, int x, int y, int width, int height, std::string* why) {
    if (!sdlhost::StartVideo(why)) {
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
        if (x != CW_USEDEFAULT) {
            // A size the fit changes reaches the picture with the window's size event.
            FitWithFrame(x, y, width, height);
        }
        SDL_ShowWindow(window);
    }
    fontconfigStart.join();
    return made;
}

} // namespace

namespace sdlhost {

SDL_Window* GameWindow() {
    return window;
}

void ToggleFullscreen() {
    SetFullscreen(!Fullscreen());
}

// The picture is drawn at the field's size in the window, to be shown pixel for pixel.
void DrawAtWindowSize() {
    int width = 0;
    int height = 0;
    FieldSizeInWindow(&width, &height);
    standin::SetPictureSize(width, height);
}

bool WindowOutOfSight() {
    return window != nullptr &&
           (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

} // namespace sdlhost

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

// Called by DestroyWindow, and by CreateWindowExA when WM_CREATE refuses the window.
void HostCloseWindow() {
    CloseEverything();
}

// Called by ShowCursor when the cursor's visibility changes (hidden at the start of play).
void HostShowCursor(bool visible) {
    if (videoStarted) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
    // The game hides the cursor as play starts: benchmarks tell title frames from play by it.
    sdlhost::NoteInFrameLog(visible ? "cursor-shown" : "cursor-hidden");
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
