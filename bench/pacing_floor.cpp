// The machine's own floor for frame pacing, beside vod's figures in bench/run: a 15 ms frame
// that busy-waits on a millisecond tick and sleeps to the next millisecond between readings, as
// the SDL host's GetTickCount does, with nothing drawn or shown.
//
//   pacing_floor SECONDS   prints "frames N", "mean_ms M", "p99_ms P" and "worst_ms W"
//
// Every frame ends on a wake-up from a sleep, so the tail of these intervals is the kernel's
// (and, in a virtual machine, the hypervisor's) wake-up latency: no sleeping program paced this
// way has a better p99 on the machine at that moment.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

int64_t Nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

uint32_t Tick() {
    return static_cast<uint32_t>(Nanoseconds() / 1000000);
}

void SleepToNextMillisecond() {
    int64_t until = (Nanoseconds() / 1000000 + 1) * 1000000;
    timespec at{static_cast<time_t>(until / 1000000000), static_cast<long>(until % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

} // namespace

int main(int argc, char** argv) {
    int seconds = argc == 2 ? atoi(argv[1]) : 0;
    if (seconds <= 0) {
        fprintf(stderr, "usage: pacing_floor SECONDS\n");
        return 2;
    }
    constexpr uint32_t frameMs = 15;
    std::vector<double> intervals;
    int64_t end = Nanoseconds() + static_cast<int64_t>(seconds) * 1000000000;
    int64_t previous = 0;
    while (Nanoseconds() < end) {
        uint32_t start = Tick();
        while (Tick() - start < frameMs) {
            SleepToNextMillisecond();
        }
        int64_t now = Nanoseconds();
        if (previous != 0) {
            intervals.push_back(static_cast<double>(now - previous) / 1e6);
        }
        previous = now;
    }
    std::sort(intervals.begin(), intervals.end());
    double sum = 0;
    for (double interval : intervals) {
        sum += interval;
    }
    size_t count = intervals.size();
    // The same rank as bench/sdl_run takes for vod's frames: the ceiling of 99 % of the count.
    size_t p99 = (count * 99 + 99) / 100;
    printf("frames %zu\nmean_ms %.2f\np99_ms %.2f\nworst_ms %.3f\n", count, sum / count,
           intervals[p99 - 1], intervals.back());
    return 0;
}
