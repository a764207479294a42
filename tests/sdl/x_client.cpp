// A tiny X client for the SDL host's tests: what a window manager or the desktop would do to the
// window, which xdotool cannot: ask it politely to close, and read back the pointer's cursor.
//
//   x_client close WINDOW   sends the WM_DELETE_WINDOW client message (the title bar's close)
//   x_client cursor         prints "WIDTH HEIGHT HOTX HOTY OPAQUE" of the cursor now shown
//   x_client icon WINDOW    prints "WIDTH HEIGHT" of the window's first _NET_WM_ICON image
//   x_client icons WINDOW   prints "WIDTH HEIGHT OPAQUE LIGHT DARK" for each _NET_WM_ICON image:
//                           its pixels at least half opaque, and of those the light ones and
//                           the dark ones, which show on a dark and a light panel
//   x_client cover X Y W H  shows a window there for a moment, then takes it away again
//   x_client colour WINDOW R,G,B [MINIMUM SECONDS]
//                           prints how many of the window's pixels have that colour; with
//                           MINIMUM, reads the window every 50 ms until at least that many do
//                           (exit 0) or SECONDS pass (exit 1), and exits 3 once the window is gone
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

int PrintIcons(Display* display, Window window) {
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, window, icon, 0, 1L << 22, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr || format != 32) {
        printf("none\n");
        return 0;
    }
    // Format-32 data comes in longs, whatever their size.
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    unsigned long at = 0;
    while (at + 2 <= count) {
        unsigned long width = values[at];
        unsigned long height = values[at + 1];
        at += 2;
        if (width * height > count - at) {
            printf("truncated\n");
            break;
        }
        long opaque = 0;
        long light = 0;
        long dark = 0;
        for (unsigned long i = 0; i < width * height; ++i) {
            unsigned long argb = values[at + i] & 0xFFFFFFFFul;
            if ((argb >> 24) < 128) {
                continue;
            }
            ++opaque;
            // Rec. 601 luma of the colour.
            unsigned long luma =
                (299 * ((argb >> 16) & 0xFF) + 587 * ((argb >> 8) & 0xFF) + 114 * (argb & 0xFF)) /
                1000;
            light += luma >= 160;
            dark += luma < 96;
        }
        printf("%lu %lu %ld %ld %ld\n", width, height, opaque, light, dark);
        at += width * height;
    }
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

// Set by the error handler: a window that went away answers a read with an error, which must
// not end the program the way Xlib's own handler does.
bool requestFailed = false;

int NoteFailedRequest(Display*, XErrorEvent*) {
    requestFailed = true;
    return 0;
}

// A colour channel of a TrueColor pixel, scaled to 0..255.
unsigned long Channel(unsigned long pixel, unsigned long mask) {
    return mask == 0 ? 0 : (pixel & mask) * 255 / mask;
}

// How many pixels of the window have the colour 0xRRGGBB; -1 once the window is gone.
long CountColour(Display* display, Window window, unsigned long rgb) {
    requestFailed = false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || requestFailed) {
        return -1;
    }
    if (attributes.map_state != IsViewable) {
        return 0;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr || requestFailed) {
        // Unmapped or destroyed between the two requests: ask again.
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return XGetWindowAttributes(display, window, &attributes) == 0 ? -1 : 0;
    }
    long count = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            if ((Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                 Channel(pixel, image->blue_mask)) == rgb) {
                ++count;
            }
        }
    }
    XDestroyImage(image);
    return count;
}

// One client that reads the window itself keeps polling every 50 ms on a loaded machine, where
// a screenshot program started for each poll can take longer than a screen stays up.
int WaitForColour(Display* display, Window window, unsigned long rgb, long minimum,
                  double seconds) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    long seen = 0;
    for (;;) {
        seen = CountColour(display, window, rgb);
        if (seen < 0) {
            fprintf(stderr, "x_client: the window is gone\n");
            return 3;
        }
        if (seen >= minimum) {
            printf("%ld\n", seen);
            return 0;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (static_cast<double>(now.tv_sec - start.tv_sec) +
                static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9 >=
            seconds) {
            printf("%ld\n", seen);
            return 1;
        }
        usleep(50000);
    }
}

int Colour(Display* display, int argc, char** argv) {
    Window window = strtoul(argv[2], nullptr, 0);
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    if (sscanf(argv[3], "%u,%u,%u", &red, &green, &blue) != 3 || red > 255 || green > 255 ||
        blue > 255) {
        return 2;
    }
    unsigned long rgb = red << 16 | green << 8 | blue;
    XSetErrorHandler(NoteFailedRequest);
    if (argc == 6) {
        return WaitForColour(display, window, rgb, atol(argv[4]), atof(argv[5]));
    }
    long seen = CountColour(display, window, rgb);
    if (seen < 0) {
        fprintf(stderr, "x_client: the window is gone\n");
        return 3;
    }
    printf("%ld\n", seen);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(
            stderr,
            "usage: x_client close WINDOW | cursor | icon WINDOW | icons WINDOW | cover X Y W H "
            "| colour WINDOW R,G,B [MINIMUM SECONDS]\n");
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
    } else if (strcmp(argv[1], "icons") == 0 && argc == 3) {
        status = PrintIcons(display, strtoul(argv[2], nullptr, 0));
    } else if (strcmp(argv[1], "colour") == 0 && (argc == 4 || argc == 6)) {
        status = Colour(display, argc, argv);
    }
    XCloseDisplay(display);
    return status;
}
