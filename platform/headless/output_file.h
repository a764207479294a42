// vod-headless's output files (logs, snapshots, the heard sound): created fresh, never through a
// symbolic link, and removed again when they could not be written completely.
#pragma once

#include <cstdio>
#include <string>

namespace headless {

// Called by every writer of an output file, before its first byte. Creates path as a new file
// for writing and returns its descriptor, or -1 with the reason in error. A regular file already
// there (a previous run's output) is unlinked first, so that a second name it may have (a hard
// link planted beside it) keeps its bytes; a symbolic link, a directory or anything else is left
// alone and refused. The file is opened with O_EXCL and O_NOFOLLOW, so a link planted between
// that check and the open is refused too, never followed.
int CreateFreshFile(const std::string& path, std::string* error);

// A log written line by line as the run goes (trace.log, sounds.log, heard.wav) through stdio,
// which remembers the first failed write's reason so that it can be reported once at the end.
struct OutputStream {
    std::string path;
    FILE* file = nullptr;
    int fd = -1;
    int firstError = 0; // errno of the first write that failed; later writes are dropped
};

// Called by vod-headless at the start of a run and by the heard-sound writer: creates the file
// as CreateFreshFile does and opens stream->file on it. False with the reason in error.
bool OpenOutputStream(const std::string& path, OutputStream* stream, std::string* error);
// Called once a stream's last byte is written: flushes and closes it. True if every byte
// reached the file; otherwise the file is removed and error holds the reason. Safe on a stream
// that was never opened (true).
bool CloseOutputStream(OutputStream* stream, std::string* error);

// Called by whole-file writers (snapshots): writes size bytes to a fresh file at path and closes
// it. False with the reason in error, and no file left behind, if any of it fails.
bool WriteFreshFile(const std::string& path, const void* bytes, size_t size, std::string* error);

} // namespace headless
