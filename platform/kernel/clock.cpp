// GetTickCount and Sleep, shared by every host: the stand-in tells its host when the program is
// busy-waiting on the clock and when it shows its picture; the host keeps the time.
#include "platform/standin.h"

namespace {

// standin::callCount counts every call, clock reads included; these tell the reads apart.
unsigned long clockReads = 0;
unsigned long callCountAfterLastRead = ~0ul;
bool waiting = false;
// Calls other than clock reads when the picture was last shown; ~0 until it first is.
unsigned long drawingAtShown = ~0ul;

unsigned long DrawingCalls() {
    return standin::callCount - clockReads;
}

} // namespace

namespace standin {

void ShowPicture() {
    bool drawn = DrawingCalls() != drawingAtShown;
    drawingAtShown = DrawingCalls();
    HostPresent(drawn);
}

} // namespace standin

// Called by the game to seed its random generator and to pace its frames by busy-waiting.
DWORD WINAPI GetTickCount() {
    // A read straight after another read, with no call in between, is a busy-wait.
    if (standin::callCount == callCountAfterLastRead) {
        bool startOfWait = !waiting;
        waiting = true;
        if (startOfWait) {
            // The frame is drawn: the host may show it now, and PeekMessageA need not again.
            drawingAtShown = DrawingCalls();
        }
        HostWaitOnClock(startOfWait);
    } else {
        waiting = false;
    }
    DWORD now = HostTickCount();
    standin::Trace("GetTickCount = %u", now);
    ++clockReads;
    callCountAfterLastRead = standin::callCount;
    return now;
}

// Called by the end screens for their pause: what was drawn before it stays up during it.
void WINAPI Sleep(DWORD milliseconds) {
    standin::Trace("Sleep %u", milliseconds);
    standin::ShowPicture();
    HostSleep(milliseconds);
}
