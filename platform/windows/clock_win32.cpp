// The Windows host's clock: the game's tick count (less the time it stood still), and waits that
// sleep. The game busy-waits on GetTickCount until its frame's time is up; a read straight after
// another read (no other hosted call between) is such a wait's, and it sleeps until the tick
// count's next step instead of spinning, so that the game sees the values it would have seen.
//
// The tick count moves in steps (the system's tick on Windows, about 16 ms under Wine). The
// steps' period and phase are learned from QueryPerformanceCounter: a wait sleeps most of the way
// to the next step, then in short waits until the count moves. The waits are a high-resolution
// waitable timer where the system has one that leaves the tick count alone; where waiting on a
// timer moves it (under Wine every wait on a timer object goes through its server, which brings
// the tick count up to date, so frames would end a millisecond early), the thread's own delay
// (what Sleep uses, finer than a millisecond there) does instead.
#include "platform/controls/pause.h"
#include "platform/record/game_record.h"
#include "platform/windows/host_win32.h"
#include "platform/windows/hosted_call_win32.h"

#include <algorithm>
#include <cmath>

namespace {

// ---- The waits ------------------------------------------------------------------------------

double ticksPerMillisecond = 0;

double NowMilliseconds() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / ticksPerMillisecond;
}

using DelayCall = LONG(NTAPI*)(BOOLEAN, PLARGE_INTEGER);

enum class Waiter { unknown, timer, delay };
Waiter waiter = Waiter::unknown;
HANDLE timer = nullptr;
DelayCall delay = nullptr;

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

void WaitOnTimer(double milliseconds) {
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(milliseconds * 10000);
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer, INFINITE);
    }
}

// Waits about that long (at least one hundred-nanosecond unit).
void WaitFor(double milliseconds) {
    if (waiter == Waiter::timer) {
        WaitOnTimer(milliseconds);
        return;
    }
    LARGE_INTEGER interval;
    interval.QuadPart = -std::max<LONGLONG>(1, static_cast<LONGLONG>(milliseconds * 10000));
    if (delay != nullptr) {
        delay(FALSE, &interval);
    } else {
        realSleep(static_cast<DWORD>(std::ceil(milliseconds)));
    }
}

// Chooses the waits once, in the first frame's wait: ten short waits on the high-resolution timer
// (5 to 11 ms) see the tick count move once or not at all where it keeps its own steps, and at
// nearly every wait where the timer moves it.
void ChooseWaiter() {
    delay = reinterpret_cast<DelayCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDelayExecution")));
    timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                   TIMER_ALL_ACCESS);
    if (timer != nullptr) {
        int moves = 0;
        DWORD seen = realGetTickCount();
        for (int i = 0; i < 10; ++i) {
            WaitOnTimer(0.5);
            DWORD now = realGetTickCount();
            moves += now != seen;
            seen = now;
        }
        if (moves <= 3) {
            waiter = Waiter::timer;
            return;
        }
        CloseHandle(timer);
        timer = nullptr;
    }
    // The thread's delay is as fine as the system's timer: a millisecond is asked of it.
    timeBeginPeriod(1);
    waiter = Waiter::delay;
}

// ---- The tick count's steps -----------------------------------------------------------------

// The waits sleep until this long before the step they expect, then wait in short pieces.
constexpr double approachMilliseconds = 1.0;
constexpr double shortWaitMilliseconds = 0.05;

// The last step: when it happened, exactly (seen within a short wait of happening) or as early as
// it can have happened (seen only after a longer sleep, or between two of the game's reads: under
// Wine the game's own calls bring the tick count up to date, and its next step then counts from
// there). The intervals between two exact steps in a row give the period.
double lastStepAt = 0;
bool lastStepExact = false;
constexpr int intervalsKept = 9;
double intervals[intervalsKept];
int intervalCount = 0;
int nextInterval = 0;
double stepPeriod = 0; // the median of the intervals kept; 0 while unknown

void NoteStep(double at, bool exact) {
    if (exact && lastStepExact && lastStepAt > 0) {
        double interval = at - lastStepAt;
        // A gap of several steps, or a pause, says nothing of one step's length.
        if (interval >= 4 && interval <= 40) {
            intervals[nextInterval] = interval;
            nextInterval = (nextInterval + 1) % intervalsKept;
            intervalCount = std::min(intervalCount + 1, intervalsKept);
            // The median: an early step (another program's call moved the count) or a late
            // wake-up does not move it.
            double sorted[intervalsKept];
            std::copy_n(intervals, intervalCount, sorted);
            std::nth_element(sorted, sorted + intervalCount / 2, sorted + intervalCount);
            stepPeriod = sorted[intervalCount / 2];
        }
    }
    lastStepAt = at;
    lastStepExact = exact;
}

// The real tick count at the last read and when it was read, and whether the last hosted call
// was a read.
DWORD lastRealRead = 0;
double lastReadAt = 0;
bool lastCallWasRead = false;
bool presentedThisWait = false;

// Sleeps until the real tick count moves on from `seen`.
void WaitForNextStep(DWORD seen) {
    // Chosen in the first frame's wait, once the frame is on the window.
    if (waiter == Waiter::unknown) {
        ChooseWaiter();
    }
    double now = NowMilliseconds();
    if (stepPeriod > 0 && lastStepAt > 0) {
        double next = lastStepAt + stepPeriod * std::ceil((now - lastStepAt) / stepPeriod);
        double sleep = next - approachMilliseconds - now;
        if (sleep > shortWaitMilliseconds) {
            WaitFor(sleep);
        }
    }
    // Seen at the first look after the sleep, the step came during it, when exactly is not known.
    bool exact = false;
    double before = now;
    while (realGetTickCount() == seen) {
        exact = true;
        before = NowMilliseconds();
        WaitFor(shortWaitMilliseconds);
    }
    double after = NowMilliseconds();
    if (exact && after - before < 1.5) {
        NoteStep(after, true);
    } else {
        NoteStep(before, false);
    }
}

// The real tick count widened to 64 bits, as pause.h's clock counts.
uint64_t widenedHigh = 0;
DWORD widenedLast = 0;

} // namespace

namespace winhost {

uint64_t HostMilliseconds() {
    DWORD now = realGetTickCount();
    if (now < widenedLast) {
        widenedHigh += uint64_t{1} << 32;
    }
    widenedLast = now;
    return widenedHigh | now;
}

void NoteOtherCall() {
    lastCallWasRead = false;
    presentedThisWait = false;
}

void ForgetSteps() {
    lastStepAt = 0;
    lastStepExact = false;
    lastReadAt = 0;
}

} // namespace winhost

namespace {

// GetTickCount as the game sees it: the system's tick count less the time the game stood still.
// Before the window exists (the C runtime's start, the random seed's neighbours) it is the plain
// call.
DWORD WINAPI HostGetTickCount() {
    if (winhost::GameWindow() == nullptr) {
        return realGetTickCount();
    }
    if (ticksPerMillisecond == 0) {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        ticksPerMillisecond = static_cast<double>(frequency.QuadPart) / 1000;
    }
    bool busyWait = lastCallWasRead;
    lastCallWasRead = true;
    DWORD real = realGetTickCount();
    if (real != lastRealRead && lastReadAt > 0) {
        NoteStep(lastReadAt, false); // it moved since the last read: at the earliest then
    }
    if (busyWait && real == lastRealRead) {
        // The frame is drawn: it goes to the window once, as its wait begins.
        if (!presentedThisWait) {
            presentedThisWait = true;
            winhost::Present();
            // The wait has time for the pads: their keys reach the game's next poll.
            winhost::PollPads(false);
        }
        WaitForNextStep(real);
    }
    lastRealRead = realGetTickCount();
    lastReadAt = NowMilliseconds();
    // The game's first read, its random seed, starts the recording.
    return record::TickRead(
        static_cast<DWORD>(controls::TimeNotStill(winhost::HostMilliseconds())));
}

// Sleep: the end screens hold their picture with it, which goes to the window first. The C
// runtime's own sleeps, before the window, are the plain call.
void WINAPI HostSleep(DWORD milliseconds) {
    if (winhost::GameWindow() != nullptr) {
        winhost::NoteOtherCall();
        winhost::Present();
    }
    realSleep(milliseconds);
}

} // namespace

decltype(&::GetTickCount) const hostedGetTickCount = &HostGetTickCount;
decltype(&::Sleep) const hostedSleep = &HostSleep;
