// Starting SDL's video for the SDL host, and saying why it could not: the display systems tried
// and what each of them answered.
#include "platform/sdl/video_start_sdl.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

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

} // namespace

namespace sdlhost {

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

} // namespace sdlhost
