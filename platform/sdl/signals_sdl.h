// How vod on the SDL host answers SIGINT and SIGTERM, and how long its start-up may wait for the
// display.
#pragma once

namespace sdlhost {

// Called by HostOpenWindow before the video driver starts. SDL's own signal handlers stay out:
// they turn SIGINT and SIGTERM into an event nobody reads while the start-up waits on the
// display. Until WatchSignals the two signals end the process as their default does (statuses
// 130 and 143), and a start-up that has not reached the display in 10 s ends with one line and
// status 1. A signal that vod's starter ignores (a shell's background job ignores SIGINT) stays
// ignored throughout.
void GuardStartUp();
// Called by HostOpenWindow when no window could be opened: the time limit is off again.
void StopGuardingStartUp();
// Called by HostOpenWindow once the window is open: the time limit is off, SIGINT and SIGTERM
// now ask the game to close
// (SignalArrived), as its close button does. A run that has not ended 2 s after the signal, or
// that gets a second one, ends then with status 128 + the signal.
void WatchSignals();
// Whether SIGINT or SIGTERM has come since WatchSignals: read by HostPoll and HostSleep.
bool SignalArrived();

} // namespace sdlhost
