// vod-headless's output files (snapshots, logs, the heard sound): each is written to a temporary
// file beside its target and renamed over the target once complete, so that no reader ever sees
// one half written, a link in the target's place is never followed, and a run that is stopped
// half-way leaves an earlier run's files as they were.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace headless {

// One output file while it is written. Its address is the stream's, so it stays put until it is
// closed.
struct OutputFile {
    std::string path;      // the target
    std::string temporary; // where the bytes go until the file is in place
    FILE* file = nullptr;
    int fd = -1;
    int firstError = 0; // errno of the first write that failed; later writes are dropped
};

// Called by every writer of an output file before its first byte. Refuses a target that is a
// symbolic link, a directory or anything else but a regular file (false, with the reason in
// error); otherwise opens output->file on a new temporary file in the target's folder.
bool OpenOutputFile(const std::string& path, OutputFile* output, std::string* error);

// Called once an output file's last byte is written: flushes and closes it. True if every byte
// reached the file, which then replaces its target (at once, or when PlaceHeldFiles comes while
// files are held); otherwise the file is removed and error holds the reason. True for a file
// that was never opened.
bool CloseOutputFile(OutputFile* output, std::string* error);

// Called by a writer that gives up on a file it opened (its encoder failed): closes and removes
// it.
void AbandonOutputFile(OutputFile* output);

// Called by vod-headless before its run: from now on a complete file waits under its temporary
// name until PlaceHeldFiles, so that the run's files appear together when it ends, or never.
void HoldOutputFiles();

struct OutputFailure {
    std::string path;
    std::string reason;
};
// Called by vod-headless when its run ends: renames every held file over its target, in the order
// they were completed. Returns those that could not be put in place (and are removed).
std::vector<OutputFailure> PlaceHeldFiles();

// Called by vod-headless once it holds the lock on its output folder, before it writes there:
// removes the temporary files that an earlier run was killed before it could remove (SIGKILL,
// the out-of-memory killer), those of the targets isOutputName accepts (a file name without its
// folder) and no others. Only regular files named as OpenOutputFile names them go; a run still
// writing into the folder holds its lock, so nothing of a run under way is ever taken.
void RemoveStaleTemporaries(const std::string& directory,
                            bool (*isOutputName)(std::string_view name));

// Called when a signal ends the run: removes every temporary file, open or held, so that no file
// of this run appears and every target keeps what it held.
void RemoveOutputFiles();

} // namespace headless
