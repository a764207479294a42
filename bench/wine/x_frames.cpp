// Frame pacing of a window seen from outside, through the X server's DAMAGE extension: the same
// measure for any program, vod.exe with its host and the game built without it alike.
//
//   x_frames WINDOW_ID SECONDS   prints "frames N", "mean_ms M", "p99_ms P" and "worst_ms W"
//
// Each put of a picture on the window damages it; the puts of one frame come within a few
// milliseconds of each other (Wine can hand a frame over in more than one piece), so damage
// that follows the last by less than burstGapMs is the same frame. The intervals are between
// the starts of successive frames.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr double burstGapMs = 4;

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: x_frames WINDOW_ID SECONDS\n");
        return 2;
    }
    Window window = strtoul(argv[1], nullptr, 0);
    double seconds = atof(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0;
    int errorBase = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &eventBase, &errorBase)) {
        fprintf(stderr, "x_frames: no X display with the DAMAGE extension\n");
        return 1;
    }
    Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XFlush(display);
    std::vector<double> starts;
    double last = -1e9;
    double end = NowMs() + seconds * 1000;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (NowMs() < end) {
        if (XPending(display) == 0) {
            poll(&connection, 1, 10);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != eventBase + XDamageNotify) {
            continue;
        }
        double now = NowMs();
        if (now - last >= burstGapMs) {
            starts.push_back(now);
        }
        last = now;
        XDamageSubtract(display, damage, None, None);
        XFlush(display);
    }
    std::vector<double> intervals;
    for (size_t i = 1; i < starts.size(); ++i) {
        intervals.push_back(starts[i] - starts[i - 1]);
    }
    if (intervals.empty()) {
        fprintf(stderr, "x_frames: no frames\n");
        return 1;
    }
    double sum = 0;
    for (double interval : intervals) {
        sum += interval;
    }
    std::sort(intervals.begin(), intervals.end());
    size_t p99 = std::min(intervals.size() - 1, (intervals.size() * 99 + 99) / 100 - 1);
    // Frames of two steps or more of the clock: over one and a half times the median.
    double median = intervals[intervals.size() / 2];
    size_t long_frames = static_cast<size_t>(
        intervals.end() - std::upper_bound(intervals.begin(), intervals.end(), 1.5 * median));
    printf("frames %zu\nmean_ms %.2f\nmedian_ms %.2f\np99_ms %.2f\nworst_ms %.2f\nlong %zu\n",
           intervals.size(), sum / intervals.size(), median, intervals[p99], intervals.back(),
           long_frames);
    return 0;
}
