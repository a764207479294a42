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
// Called by HostOpenWindow when it is done, the window open or not: the time limit is off
// again, unless a signal has come and set its own.
void StopGuardingStartUp();
// Called by HostOpenWindow once the display has answered, before the window is made: SIGINT and
// SIGTERM now ask the game to close (SignalArrived), as its close button does; the window shows
// before HostOpenWindow returns, and a signal sent as soon as it shows must close it, not kill
// the process. A run that has not ended 2 s after the signal, or that gets a second one, ends
// then with status 128 + the signal.
void WatchSignals();
// Whether SIGINT or SIGTERM has come since WatchSignals: read by HostPoll and HostSleep.
bool SignalArrived();

} // namespace sdlhost
