// The SDL host's own X11 calls: the lost connection, the window manager's presence and the
// window's icons.
#include "platform/sdl/x11_sdl.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <vector>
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

// The X11 display and window of an SDL window, or false off X11.
bool X11WindowOf(SDL_Window* window, Display** display, Window* xWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    *display = info.info.x11.display;
    *xWindow = info.info.x11.window;
    return true;
}

} // namespace

void EndOnLostX11Connection() {
    XSetIOErrorHandler(OnLostConnection);
}

bool WindowManagerRunning(SDL_Window* window) {
    Display* display = nullptr;
    Window xWindow = None;
    if (!X11WindowOf(window, &display, &xWindow)) {
        return true;
    }
    // The window manager's check window names itself too, as long as it runs: a stale property
    // left by one that has gone names a window that is no more, or one without it.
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

bool FrameOfUnmappedWindow(SDL_Window* window, int* frameX, int* frameY) {
    Display* display = nullptr;
    Window xWindow = None;
    if (!X11WindowOf(window, &display, &xWindow) || !WindowManagerRunning(window)) {
        return false;
    }
    Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xWindow;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &request);
    XFlush(display);
    // The answer is the property on the window; a round trip to the window manager or two.
    for (int waited = 0; waited < 100; ++waited) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        bool found = XGetWindowProperty(display, xWindow, extents, 0, 4, False, XA_CARDINAL, &type,
                                        &format, &count, &left, &data) == Success &&
                     type == XA_CARDINAL && format == 32 && count == 4;
        if (found) {
            // Left, right, top, bottom, held in longs on the client's side.
            const long* sides = reinterpret_cast<const long*>(data);
            *frameX = static_cast<int>(sides[0] + sides[1]);
            *frameY = static_cast<int>(sides[2] + sides[3]);
        }
        if (data != nullptr) {
            XFree(data);
        }
        if (found) {
            return true;
        }
        usleep(1000);
    }
    return false;
}

bool SetX11WindowIcons(SDL_Window* window, const std::vector<standin::CursorImage>& icons) {
    Display* display = nullptr;
    Window xWindow = None;
    if (!X11WindowOf(window, &display, &xWindow)) {
        return false;
    }
    // Width, height and the pixels of each image in turn; a format-32 property is held in longs
    // on the client's side, whatever their size.
    std::vector<unsigned long> values;
    for (const standin::CursorImage& icon : icons) {
        values.push_back(static_cast<unsigned long>(icon.width));
        values.push_back(static_cast<unsigned long>(icon.height));
        values.insert(values.end(), icon.argb.begin(), icon.argb.end());
    }
    Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    // Larger than a plain request: Xlib sends it as a big request, which every server has.
    XChangeProperty(display, xWindow, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
    XFlush(display);
    return true;
}

} // namespace sdlhost
