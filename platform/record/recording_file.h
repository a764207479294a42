// A recording read from a file by the Linux hosts (vod and vod-headless); vod.exe and the page
// have their own ways to their files. Also how vod-headless reads its script.
#pragma once

#include "platform/record/recording.h"

#include <string>

namespace record {

// Called by a host's main for --replay, before anything else of the run: reads the recording at
// path, which must be a regular file (a named pipe or a device could keep the game waiting, or
// feed it without end), and checks it whole. False with one line of the reason in error.
bool ReadRecordingFile(const std::string& path, Recording* recording, std::string* error);

// Reads the file at path into text, which must be a regular file, and no further than one byte
// past maxBytes, so that a larger one is refused by its reader's size check and never held
// whole. False with one line of the reason in error.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text,
                     std::string* error);

} // namespace record
