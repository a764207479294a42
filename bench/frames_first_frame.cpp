// How long vod takes from its start to the first title frame on the X screen.
//
//   frames_first_frame [--window NAME] PROGRAM [ARGS...]   prints "first_frame_ms MILLISECONDS"
//
// Starts the program on $DISPLAY, then looks at the screen every millisecond until a window
// named "vod" (or NAME: a nested Wayland compositor's output, where vod's window opens in the
// corner) shows the title's grey oval; then asks the program to stop (SIGTERM, which the
// game takes as the window's close) and waits for it. Only the oval's box is read back: reading
// the whole window every millisecond kept the X server busy enough to delay the program's own
// start by several milliseconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr unsigned long ovalGrey = 0x969696;
// The oval's box in the field, which the window shows unscaled when it opens; the oval covers
// some 13,000 of its pixels.
constexpr int ovalLeft = 230;
constexpr int ovalTop = 210;
constexpr int ovalWidth = 310;
constexpr int ovalHeight = 55;
constexpr int ovalPixelsWanted = 1000;
constexpr double giveUpMs = 20000;

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Whether a window's _NET_WM_NAME (what Weston's output window has) or WM_NAME is name.
bool IsNamed(Display* display, Window window, const char* name) {
    static Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count,
                           &after, &value) == Success &&
        value != nullptr) {
        bool match = type == utf8 && strlen(name) == count && memcmp(value, name, count) == 0;
        XFree(value);
        if (match) {
            return true;
        }
    }
    char* found = nullptr;
    if (XFetchName(display, window, &found) != 0 && found != nullptr) {
        bool match = strcmp(found, name) == 0;
        XFree(found);
        return match;
    }
    return false;
}

Window FindNamed(Display* display, Window under, const char* name) {
    if (IsNamed(display, under, name)) {
        return under;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window result = 0;
    for (unsigned int i = 0; i < count && result == 0; ++i) {
        result = FindNamed(display, children[i], name);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return result;
}

bool ShowsOval(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable || attributes.width < ovalLeft + ovalWidth ||
        attributes.height < ovalTop + ovalHeight) {
        return false;
    }
    XImage* image =
        XGetImage(display, window, ovalLeft, ovalTop, ovalWidth, ovalHeight, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    int grey = 0;
    for (int y = 0; y < ovalHeight && grey < ovalPixelsWanted; ++y) {
        for (int x = 0; x < ovalWidth; ++x) {
            grey += (XGetPixel(image, x, y) & 0xFFFFFF) == ovalGrey;
        }
    }
    XDestroyImage(image);
    return grey >= ovalPixelsWanted;
}

// Window lookups and grabs of a window that has just gone away raise X errors: not fatal here.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* windowName = "vod";
    if (argc >= 3 && strcmp(argv[1], "--window") == 0) {
        windowName = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 2) {
        fprintf(stderr, "usage: frames_first_frame [--window NAME] PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fprintf(stderr, "frames_first_frame: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    double start = NowMs();
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        perror("frames_first_frame: exec");
        _exit(127);
    }
    int status = 0;
    double shownAt = -1;
    Window window = 0;
    while (NowMs() - start < giveUpMs) {
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "frames_first_frame: the program ended before its first frame\n");
            return 1;
        }
        if (window == 0) {
            window = FindNamed(display, DefaultRootWindow(display), windowName);
        }
        if (window != 0 && ShowsOval(display, window)) {
            shownAt = NowMs();
            break;
        }
        usleep(1000);
    }
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    if (shownAt < 0) {
        fprintf(stderr, "frames_first_frame: no title frame within %.0f ms\n", giveUpMs);
        return 1;
    }
    printf("first_frame_ms %.1f\n", shownAt - start);
    return 0;
}
