// vod-headless's recorded games: --record writes the scripted game's recording, --replay plays a
// recording back instead of a script, with the run's usual outputs and DIR/last.png.
#pragma once

#include "platform/headless/host_headless.h"

#include <string>

namespace headless {

// Called by vod-headless's main for --replay, before anything is written: reads the recording and
// sets the run's start tick to its own. False, with one line on stderr, for a recording that cannot
// be replayed (vod-headless then exits with status 2).
bool LoadReplay(const std::string& path, RunConfiguration* configuration);
// Called by vod-headless's main for --record, before the game: refuses a place the recording could
// not be written to (a link, a directory, a folder that takes no new file), with one line on
// stderr.
bool PrepareRecording(const std::string& path);
// Called by vod-headless's main just before WinMain: records or replays the game as prepared. A
// replay that diverges ends the run at once with one line on stderr, status 2 and none of its
// files.
void StartRecordOrReplay();
// Called by vod-headless's main once WinMain has returned, before its output files are put in
// place: checks that a replay ended as recorded and writes outDirectory/last.png (when there is an
// outDirectory), or writes the recording. False, with one line on stderr for each, if a file could
// not be written.
bool EndRecordOrReplay(int status, const std::string& outDirectory);

} // namespace headless
