// The SDL host's own X11 calls: the lost connection and the window manager's presence.
#include "platform/sdl/x11_sdl.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <unistd.h>

namespace sdlhost {

namespace {

// Xlib calls this on the thread whose request found the connection broken, and exits if it
// returns: it must not return, and runs nothing that could wait on another thread.
int OnLostConnection(Display*) {
    static const char line[] = "vod: the display connection was lost\n";
    ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    (void)written;
    _exit(1);
}

// The window that _NET_SUPPORTING_WM_CHECK names on window, or None.
Window CheckWindowOf(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &left, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        found = *reinterpret_cast<Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

void EndOnLostX11Connection() {
    XSetIOErrorHandler(OnLostConnection);
}

bool WindowManagerRunning(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    // The window manager's check window names itself too, as long as it runs: a stale property
    // left by one that has gone names a window that is no more, or one without it.
    Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Window root = DefaultRootWindow(display);
    Window claimed = CheckWindowOf(display, root, check);
    if (claimed == None) {
        return false;
    }
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreErrors);
    Window confirmed = CheckWindowOf(display, claimed, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return confirmed == claimed;
}

} // namespace sdlhost
