// The browser host: the clock, waits that hand control back to the browser, the input the page
// turns into key events (keys, touches, game pads), and presenting into the page's canvas. The
// page's script (page/page.js, handed to the program as Module.page) does the browser's side of
// each call.
#include "platform/gdi/text_gbk.h"
#include "platform/host.h"
#include "platform/web/canvas_web.h"
#include "platform/web/glyphs_web.h"
#include "platform/web/run_record_web.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Input events as the page queues them: kind in the high byte, the virtual key below.
constexpr int inputKeyDown = 1;
constexpr int inputKeyRepeat = 2;
constexpr int inputKeyUp = 3;
constexpr int inputClose = 4;

bool windowOpen = false;
// A release held back for the next HostPoll, -1 when none; see HostPoll.
int heldBackInput = -1;

EM_JS(double, PageNow, (), { return Module.page.clock.now(); });
EM_JS(double, PageTick, (), { return Module.page.clock.tick(); });
// Both return to the browser and resume the program later (ASYNCIFY_IMPORTS in CMakeLists.txt):
// the page hands back the function that starts the wait, given the one that ends it. Flags are
// passed as 0 or 1; the bodies are JavaScript written so that the C++ formatter leaves them be.
EM_JS(void, PageWaitForTick, (double tick, int startOfWait),
      { Asyncify.handleSleep(Module.page.waitForTick(tick, startOfWait)); });
EM_JS(void, PageSleep, (double milliseconds),
      { Asyncify.handleSleep(Module.page.sleep(milliseconds)); });
EM_JS(void, PageOpen, (const char* caption), { Module.page.open(UTF8ToString(caption), Module); });
EM_JS(int, PageAreaWidth, (), { return Module.page.areaWidth(); });
EM_JS(int, PageAreaHeight, (), { return Module.page.areaHeight(); });
EM_JS(void, PageClose, (), { Module.page.close(); });
EM_JS(int, PageNextInput, (), { return Module.page.nextInput(); });
EM_JS(void, PageShowCursor, (int visible), { Module.page.showCursor(visible); });
EM_JS(void, PageSetImage,
      (int isCursor, const void* argb, int width, int height, int hotX, int hotY),
      { Module.page.setImage(isCursor, HEAPU32, argb >> 2, width, height, hotX, hotY); });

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

// Every host call but the clock's: it ends a wait, and counts towards the frame's kind.
void NoteHostCall() {
    EndWait();
    ++hostCallsInFrame;
}

} // namespace

// The page's room for the field changed (page.js, on a resize or rotation): in device pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void vod_lay_out(int areaWidth, int areaHeight) {
    webhost::LayOut(areaWidth, areaHeight);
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
    NoteHostCall();
    webhost::ScreenSleeps();
    PageSleep(milliseconds);
}

// Called by CreateWindowExA, once per run: the page's canvas is the window.
bool HostOpenWindow(const char* caption, int, int, int, int, std::string* why) {
    NoteHostCall();
    if (windowOpen) {
        *why = "the window is already open";
        return false;
    }
    windowOpen = true;
    // The caption is GBK, the page's title Unicode.
    PageOpen(gdi::GbkToUtf8(caption, gdi::InvalidGbk::shownAsQuestionMark).c_str());
    webhost::WatchRun();
    webhost::UsePageGlyphs();
    webhost::LayOut(PageAreaWidth(), PageAreaHeight());
    return true;
}

void HostCloseWindow() {
    NoteHostCall();
    windowOpen = false;
    PageClose();
}

// Called by PeekMessageA and GetAsyncKeyState: the input the page queued since the last call.
// The title reads the Enter key's state once a frame, and a quick tap can go down and up within
// one frame's wait: a key that went down in this call is released only in the next one (and
// what came after the release waits with it), so that every press is seen down at least once.
void HostPoll() {
    NoteHostCall();
    std::vector<int> wentDown;
    for (;;) {
        int input = heldBackInput >= 0 ? heldBackInput : PageNextInput();
        heldBackInput = -1;
        if (input < 0) {
            return;
        }
        int virtualKey = input & 0xFF;
        switch (input >> 8) {
        case inputKeyDown:
            standin::KeyDown(virtualKey, false);
            wentDown.push_back(virtualKey);
            break;
        case inputKeyRepeat:
            standin::KeyDown(virtualKey, true);
            break;
        case inputKeyUp:
            if (std::find(wentDown.begin(), wentDown.end(), virtualKey) != wentDown.end()) {
                heldBackInput = input;
                return;
            }
            standin::KeyUp(virtualKey);
            break;
        case inputClose:
            standin::RequestClose();
            break;
        default:
            break;
        }
    }
}

// Called where the program shows its picture: the rows that changed go to the canvas.
void HostPresent(const standin::Picture& picture, std::span<const standin::RowBand> changed) {
    NoteHostCall();
    if (windowOpen && !changed.empty()) {
        webhost::Show(picture, changed);
    }
}

// Called by ShowCursor when the cursor's visibility changes (hidden at the start of play).
void HostShowCursor(bool visible) {
    NoteHostCall();
    PageShowCursor(visible ? 1 : 0);
}

// Called by CreateWindowExA with the class's icon: the page's icon.
void HostSetIcon(const standin::CursorImage* icon) {
    if (icon != nullptr && !icon->argb.empty()) {
        PageSetImage(0, icon->argb.data(), icon->width, icon->height, 0, 0);
    }
}

// Called by CreateWindowExA with the class's cursor: the canvas's cursor.
void HostSetCursor(const standin::CursorImage* cursor) {
    if (cursor != nullptr && !cursor->argb.empty()) {
        PageSetImage(1, cursor->argb.data(), cursor->width, cursor->height, cursor->hotX,
                     cursor->hotY);
    }
}
