// The browser host's clock and waits: the page's game clock, and waits that hand control back to
// the browser until a frame's deadline.
#include "platform/host.h"
#include "platform/web/host_web.h"
#include "platform/web/run_record_web.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

namespace {

EM_JS(double, PageNow, (), { return Module.page.clock.now(); });
EM_JS(double, PageTick, (), { return Module.page.clock.tick(); });
// Both return to the browser and resume the program later (ASYNCIFY_IMPORTS in CMakeLists.txt):
// the page hands back the function that starts the wait, given the one that ends it. Flags are
// passed as 0 or 1; the bodies are JavaScript written so that the C++ formatter leaves them be.
EM_JS(void, PageWaitForTick, (double tick, int startOfWait),
      { Asyncify.handleSleep(Module.page.waitForTick(tick, startOfWait)); });
EM_JS(void, PageSleep, (double milliseconds),
      { Asyncify.handleSleep(Module.page.sleep(milliseconds)); });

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

// Called by the window manager and the trace whenever they need the time: the page's game clock,
// which stands still while the page is hidden.
DWORD HostNow() {
    return static_cast<DWORD>(PageNow());
}

// The same clock counted from the epoch, in 32 bits: the program seeds its random generator with
// it, so it must differ from run to run.
DWORD HostTickCount() {
    double tick = PageTick();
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
// millisecond.
void HostWaitOnClock(bool startOfWait) {
    readIsWait = true;
    if (startOfWait) {
        waiting = true;
        waitOutlasted = false;
        FrameKind& kind = KindOfFrame();
        if (kind.known && frameStart >= 0) {
            probing = ++kind.sinceProbe >= framesBetweenProbes;
            if (probing) {
                kind.sinceProbe = 0;
            }
            PageWaitForTick(frameStart + kind.length - (probing ? 1 : 0), 1);
            return;
        }
        PageWaitForTick(lastRead + 1, 1);
        return;
    }
    waitOutlasted = true;
    PageWaitForTick(lastRead + 1, 0);
}

// Called by Sleep, which only the end screens do: the page's turn for that long on the game
// clock, which stops while the page is hidden.
void HostSleep(DWORD milliseconds) {
    webhost::NoteHostCall();
    webhost::ScreenSleeps();
    PageSleep(milliseconds);
}
