// The null host: the whole game with no devices. A virtual clock, no window, no input but Enter
// held from the start (so that a game plays itself to its end), no sound. Every call of the host
// contract (platform/host.h) is here, each as small as it can be: a new host starts as a copy.
#include "platform/host.h"

namespace {

// Virtual milliseconds since the start: the clock moves only while the program waits.
DWORD now = 0;

} // namespace

// Clock and waiting. A busy-wait moves the clock on a millisecond per read, so a frame takes
// exactly its time and a run takes no longer than the program needs to compute it.
DWORD HostNow() {
    return now;
}
DWORD HostTickCount() {
    return now;
}
void HostWaitOnClock(bool) {
    ++now;
}
void HostSleep(DWORD milliseconds) {
    now += milliseconds;
}

// Window and input: the window is there at once, and nobody is at the keys. Enter goes down
// before the first title frame and stays down, so play starts and runs until won or lost.
bool HostOpenWindow(const char*, int, int, int, int, std::string*) {
    standin::KeyDown(VK_RETURN, false);
    return true;
}
void HostCloseWindow() {}
void HostPoll() {}
void HostShowCursor(bool) {}
void HostSetIcon(const standin::CursorImage*) {}
void HostSetCursor(const standin::CursorImage*) {}

// Presenting: nothing to show the picture on.
void HostPresent(const standin::Picture&, std::span<const standin::RowBand>) {}

// Sound output: nothing to play it on.
void HostPlaySound(const standin::SoundClip*, bool) {}
void HostCloseSound() {}
void HostResetSound() {}
