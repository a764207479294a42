// The headless host: a deterministic machine with a virtual clock and no devices.
//
// The clock rule: the clock only moves when the program waits. Sleep(n) advances it by n. A read
// of GetTickCount that directly follows another read, with no other call into the stand-in in
// between, is a busy-wait and advances the clock by 1 ms first. So a frame that notes the time,
// draws, then polls the clock until 15 ms have passed takes exactly 15 virtual milliseconds.
#include "platform/host_headless.h"
#include "platform/standin.h"

namespace {
DWORD now = 0;
// standin::callCount just after the last GetTickCount: unchanged means nothing happened since.
unsigned long callCountAfterLastRead = ~0ul;
} // namespace

namespace headless {
void SetTick(DWORD tick) {
    now = tick;
}
} // namespace headless

DWORD HostNow() {
    return now;
}

DWORD WINAPI GetTickCount() {
    if (standin::callCount == callCountAfterLastRead) {
        ++now;
    }
    standin::Trace("GetTickCount = %u", now);
    callCountAfterLastRead = standin::callCount;
    return now;
}

void WINAPI Sleep(DWORD milliseconds) {
    standin::Trace("Sleep %u", milliseconds);
    HostPresent();
    now += milliseconds;
}

bool HostOpenWindow(const char*, int, int, std::string*) {
    return true;
}
void HostCloseWindow() {}
void HostPoll() {}
void HostPresent() {}
void HostShowCursor(bool) {}
void HostSetIcon(const standin::CursorImage*) {}
void HostSetCursor(const standin::CursorImage*) {}
