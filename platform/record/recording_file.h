// A recording read from a file by the Linux hosts (vod and vod-headless); vod.exe and the page
// have their own ways to their files.
#pragma once

#include "platform/record/recording.h"

#include <string>

namespace record {

// Called by a host's main for --replay, before anything else of the run: reads the recording at
// path, which must be a regular file (a named pipe or a device could keep the game waiting, or
// feed it without end), and checks it whole. False with one line of the reason in error.
bool ReadRecordingFile(const std::string& path, Recording* recording, std::string* error);

} // namespace record
