// vod's recorded games on Linux: every game played kept in the state folder, --record's file, and
// --replay. What vod's main asks of them; the keyboard's and the clock's part of a replay's pace
// is platform/record/replay_pace.h.
#pragma once

#include <string>

namespace sdlhost {

// Called by vod's main before WinMain, without --replay: the game is recorded.
void StartRecording();
// Called by vod's main once WinMain has returned from a recorded game: keeps its recording in the
// state folder (a game that reached play; the oldest go once there are 20) and, when given, in
// recordFile. Whatever fails says so in one line on stderr and changes nothing else.
void KeepRecording(const std::string& recordFile);

// Called by vod's main before WinMain for --replay: reads the recording and replays it. False,
// with one line on stderr, when it cannot be replayed (vod then exits with status 2 at once).
bool StartReplay(const std::string& path);

} // namespace sdlhost
