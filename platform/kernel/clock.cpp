// GetTickCount and Sleep, shared by every host: the stand-in tells its host when the program is
// busy-waiting on the clock and when it shows its picture; the host keeps the time.
#include "platform/record/game_record.h"
#include "platform/standin.h"

namespace {

// standin::callCount counts every call, clock reads included; these tell the reads apart.
unsigned long callCountAfterLastRead = ~0ul;
bool waiting = false;
// The bands of the picture drawn since it was last shown, reused from call to call.
std::vector<standin::RowBand> bandsDrawn;

} // namespace

namespace standin {

void ShowPicture() {
    TakeBandsDrawn(&bandsDrawn);
    HostPresent(CurrentPicture(), bandsDrawn);
}

void PresentPicture() {
    ShowPicture();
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
            standin::ShowPicture();
        }
        HostWaitOnClock(startOfWait);
    } else {
        waiting = false;
    }
    // The first read seeds the game's random choices: a replay gives it the recorded tick.
    DWORD now = record::TickRead(HostTickCount());
    standin::Trace("GetTickCount = %u", now);
    callCountAfterLastRead = standin::callCount;
    return now;
}

// Called by the end screens for their pause: what was drawn before it stays up during it.
void WINAPI Sleep(DWORD milliseconds) {
    standin::Trace("Sleep %u", milliseconds);
    standin::ShowPicture();
    HostSleep(milliseconds);
}
