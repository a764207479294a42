// The browser host's clock and waits: the game clock, the page's clock less every moment the game
// stood still (platform/controls/pause.h) and, in a replay played fast, running faster, and waits
// that hand control back to the browser until a frame's deadline, standing still wherever the game
// is to.
#include "platform/controls/pause.h"
#include "platform/host.h"
#include "platform/record/replay_pace.h"
#include "platform/web/host_web.h"
#include "platform/web/run_record_web.h"
#include "platform/web/start_web.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The page's clock: milliseconds since the epoch, with their fraction.
EM_JS(double, PageEpochNow, (), { return Module.page.epochNow(); });
// Returns to the browser and resumes the program later (ASYNCIFY_IMPORTS in CMakeLists.txt): the
// page hands back the function that starts the wait, given the one that ends it. The wait ends
// when the page's clock reaches until, or as soon as the page is hidden; with giveTurn 1 the
// browser has at least one turn first. The bodies are JavaScript written so that the C++
// formatter leaves them be.
EM_JS(void, PageWaitUntil, (double until, int giveTurn),
      { Asyncify.handleSleep(Module.page.waitUntil(until, giveTurn)); });

// The page's clock at the host's first read: HostNow counts from there.
uint64_t startMilliseconds = 0;
bool started = false;

// The game clock when the page's reads now: the page's, counted from the epoch, less the time it
// stood still, and a replay's faster where it is played fast.
uint64_t GameMillisecondsAt(uint64_t now) {
    if (!started) {
        started = true;
        startMilliseconds = now;
    }
    return record::ReplayClock(controls::TimeNotStill(now));
}

uint64_t GameMilliseconds() {
    return GameMillisecondsAt(webhost::PageMilliseconds());
}

// Waits until the game clock reaches until (a frame's deadline or the end of a Sleep), standing
// still meanwhile wherever the game is to: the page hidden, or the player's pause.
void WaitForGameClock(uint64_t until, bool giveTurn) {
    for (;;) {
        // The page's clock at the deadline: now, and the game clock's time to go at its speed, in
        // whole milliseconds of the page's (the game clock moves only as those do).
        uint64_t page = webhost::PageMilliseconds();
        double toGo = static_cast<double>(until) - static_cast<double>(GameMillisecondsAt(page));
        double speed = static_cast<double>(record::ReplaySpeed());
        PageWaitUntil(static_cast<double>(page) + std::ceil(toGo / speed), giveTurn ? 1 : 0);
        giveTurn = false;
        webhost::LookAtPage();
        if (!controls::ShouldStandStill()) {
            return;
        }
        webhost::StandStill();
        if (GameMilliseconds() >= until) {
            return;
        }
    }
}

// ---- Waiting --------------------------------------------------------------------------------
// The program paces its frames by reading the clock until the frame's time is up. A browser
// cannot block, and its timers fire a fraction of a millisecond late or more, so waiting from one
// millisecond to the next would both wake the page a thousand times a second and end most frames
// late. Instead the host learns how long each kind of frame lasts from its first clock read to
// the read that ends its wait, and hands the page the whole wait as one deadline: the page sleeps
// on a timer to just short of it and comes back on the millisecond. A kind of frame is known by
// the number of host calls it makes between its first clock read and its wait (a play frame
// polls the keys twice, a title frame not at all). Until a kind has lasted the same twice, and
// whenever one outlasts what was learned, its waits go from each millisecond to the next. A wait
// that came back late while the length was being learned makes it look longer than it is, so
// now and then a wait is handed back a millisecond early: if the frame ends there, it is shorter.

// Every so many frames of a kind, one is handed back a millisecond early.
constexpr int framesBetweenProbes = 32;

struct FrameKind {
    int hostCalls = 0;
    double length = 0;   // from the first clock read to the read that ended the wait
    double lastSeen = 0; // the length of the kind's last frame
    bool known = false;
    int sinceProbe = 0;
};
std::vector<FrameKind> frameKinds;

double frameStart = -1; // the first clock read since the last wait ended; -1 until there is one
int hostCallsInFrame = 0;
size_t frameKind = 0;
bool waiting = false;    // between a wait's start and the next call that is not one of its reads
bool readIsWait = false; // the coming clock read is one of a wait's
bool waitOutlasted = false;
bool probing = false; // the wait was handed back a millisecond early
double lastRead = 0;

FrameKind& KindOfFrame() {
    auto found = std::find_if(frameKinds.begin(), frameKinds.end(), [](const FrameKind& kind) {
        return kind.hostCalls == hostCallsInFrame;
    });
    if (found == frameKinds.end()) {
        frameKinds.push_back(FrameKind{hostCallsInFrame});
        found = frameKinds.end() - 1;
    }
    frameKind = static_cast<size_t>(found - frameKinds.begin());
    return *found;
}

// A wait is over: the program made a call other than reading the clock again.
void EndWait() {
    if (!waiting) {
        return;
    }
    waiting = false;
    FrameKind& kind = frameKinds[frameKind];
    double length = lastRead - frameStart;
    if (frameStart < 0) {
        // Not a frame the host saw begin.
    } else if (probing) {
        kind.length = std::min(kind.length, length);
    } else if (kind.known && waitOutlasted) {
        kind.known = false; // this kind lasts longer now: learn it again
    } else if (!kind.known && length == kind.lastSeen) {
        kind.known = true;
        kind.length = length;
        kind.sinceProbe = 0;
    }
    kind.lastSeen = length;
    probing = false;
    frameStart = -1;
}

} // namespace

void webhost::NoteHostCall() {
    EndWait();
    ++hostCallsInFrame;
}

uint64_t webhost::PageMilliseconds() {
    return static_cast<uint64_t>(std::floor(PageEpochNow()));
}

void webhost::WaitForMadeSounds() {
    constexpr uint64_t lookEveryMilliseconds = 10;
    while (!MadeSoundsIn()) {
        PageWaitUntil(static_cast<double>(PageMilliseconds() + lookEveryMilliseconds), 1);
    }
}

// Called by the window manager and the trace whenever they need the time: the game clock since
// the host's first read.
DWORD HostNow() {
    return static_cast<DWORD>(GameMilliseconds() - startMilliseconds);
}

// The game clock counted from the epoch, in 32 bits: the program seeds its random generator with
// it, so it must differ from run to run.
DWORD HostTickCount() {
    double tick = static_cast<double>(GameMilliseconds());
    if (readIsWait) {
        readIsWait = false;
    } else {
        EndWait();
        if (frameStart < 0) {
            frameStart = tick;
            hostCallsInFrame = 0;
        }
    }
    lastRead = tick;
    return static_cast<DWORD>(static_cast<uint64_t>(tick));
}

// The program busy-waits on the clock after a frame, which HostPresent has just been given: the
// page gets its turn until the frame's deadline if its kind is known, else until the next
// millisecond. A frame's wait starts with the game pads' reading and, where the game is to stand
// still, stands still first.
void HostWaitOnClock(bool startOfWait) {
    readIsWait = true;
    if (startOfWait) {
        webhost::BeforeFrameWait();
        waiting = true;
        waitOutlasted = false;
        FrameKind& kind = KindOfFrame();
        if (kind.known && frameStart >= 0) {
            probing = ++kind.sinceProbe >= framesBetweenProbes;
            if (probing) {
                kind.sinceProbe = 0;
            }
            WaitForGameClock(static_cast<uint64_t>(frameStart + kind.length) - (probing ? 1 : 0),
                             true);
            return;
        }
        WaitForGameClock(static_cast<uint64_t>(lastRead) + 1, true);
        return;
    }
    waitOutlasted = true;
    WaitForGameClock(static_cast<uint64_t>(lastRead) + 1, false);
}

// Called by Sleep, which only the end screens do: the page's turn for that long on the game
// clock, which stands still while the page is hidden.
void HostSleep(DWORD milliseconds) {
    webhost::NoteHostCall();
    webhost::ScreenSleeps();
    webhost::LookAtPage();
    if (controls::ShouldStandStill()) {
        webhost::StandStill();
    }
    WaitForGameClock(GameMilliseconds() + milliseconds, false);
}
