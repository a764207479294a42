// A tiny X client for the SDL host's tests: what a window manager or the desktop would do to the
// window, which xdotool cannot: ask it politely to close, and read back the pointer's cursor.
//
//   x_client close WINDOW   sends the WM_DELETE_WINDOW client message (the title bar's close)
//   x_client cursor         prints "WIDTH HEIGHT HOTX HOTY OPAQUE" of the cursor now shown
//   x_client icon WINDOW    prints "WIDTH HEIGHT" of the window's first _NET_WM_ICON image
//   x_client cover X Y W H  shows a window there for a moment, then takes it away again
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

int SendCloseRequest(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (XSendEvent(display, window, False, NoEventMask, &event) == 0) {
        return 1;
    }
    XSync(display, False);
    return 0;
}

int PrintCursor(Display* display) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr) {
        return 1;
    }
    int opaque = 0;
    for (int i = 0; i < image->width * image->height; ++i) {
        if ((image->pixels[i] & 0xFF000000ul) != 0) {
            ++opaque;
        }
    }
    printf("%d %d %d %d %d\n", image->width, image->height, image->xhot, image->yhot, opaque);
    XFree(image);
    return 0;
}

int PrintIcon(Display* display, Window window) {
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, window, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) != Success ||
        data == nullptr || count < 2) {
        printf("none\n");
        return 0;
    }
    const long* values = reinterpret_cast<const long*>(data);
    printf("%ld %ld\n", values[0], values[1]);
    XFree(data);
    return 0;
}

// Uncovering part of a window is what makes the X server send it exposures.
int CoverForAMoment(Display* display, int x, int y, int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    Window cover =
        XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    usleep(200000);
    XDestroyWindow(display, cover);
    XSync(display, False);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: x_client close WINDOW | cursor | icon WINDOW | cover X Y W H\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fprintf(stderr, "x_client: cannot open the display\n");
        return 2;
    }
    int status = 2;
    if (strcmp(argv[1], "close") == 0 && argc == 3) {
        status = SendCloseRequest(display, strtoul(argv[2], nullptr, 0));
    } else if (strcmp(argv[1], "cursor") == 0) {
        status = PrintCursor(display);
    } else if (strcmp(argv[1], "cover") == 0 && argc == 6) {
        status =
            CoverForAMoment(display, atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    } else if (strcmp(argv[1], "icon") == 0 && argc == 3) {
        status = PrintIcon(display, strtoul(argv[2], nullptr, 0));
    }
    XCloseDisplay(display);
    return status;
}
