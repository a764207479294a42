// The page's recorded games: every run recorded and handed to the page once it has ended
// (record_web.cpp), and a run that replays the recording the page was opened with
// (replay_web.cpp). What the browser program's main asks of them; the input's and the clock's
// part is in host_web.h.
#pragma once

#include <cstdint>

namespace webhost {

// ---- Recording (record_web.cpp)
// Called by main before WinMain when the page asks for no replay: the run is recorded.
void StartRecording();
// Called by main once WinMain has returned from a recorded run, with its status: the run's
// recording goes to the page (which keeps the last ones and links to it) if the run reached
// play. A recording that could not be made is one line on the console and nothing else.
void EndRecording(int status);

// ---- Replaying (replay_web.cpp)
enum class ReplayAsked {
    none,    // the page was opened without a recording: the run is played live
    started, // the run replays the page's recording
    refused, // the page's recording cannot be replayed; the page says why, and nothing runs
};
// Called by main before anything else: takes the recording the page was opened with, if any,
// reads it without trusting it and starts replaying it.
ReplayAsked StartReplay();

// How a replayed run ended, as the page's end panel reports it (js/end_panel.js knows the
// numbers).
enum class ReplayEnd : int {
    notReplayed = 0,
    asRecorded = 1, // to its recorded end, frame for frame
    stopped = 2,    // the player ended it (Escape, the close); the game took that and ended
    outOfSync = 3,  // it stopped doing what was recorded, at OutOfSyncFrame()
};
// Called by main once WinMain has returned from a replayed run, with its status: a replay that did
// not end where and as recorded is out of sync there.
ReplayEnd EndReplay(int status);
// The frame at which a replay went out of sync.
uint32_t OutOfSyncFrame();
// Whether the replayed game used a cheat key in play, as its recording has it.
bool ReplayCheated();

} // namespace webhost
