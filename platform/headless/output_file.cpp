// Output files written beside their targets and renamed over them once complete.
#include "platform/headless/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace headless {

namespace {

struct Pending {
    std::string path;
    std::string temporary;
};
// Every temporary file that exists, open or complete, in the order they were made.
std::vector<Pending> pending;
bool holding = false;

// A temporary file is the target's name, hidden, with this suffix, which mkostemp fills with
// six letters or digits.
constexpr std::string_view temporarySuffix = ".XXXXXX";

// The target's file name if name is one that OpenOutputFile gives a temporary file, else "".
std::string_view TargetOfTemporary(std::string_view name) {
    if (name.size() <= 1 + temporarySuffix.size() || name[0] != '.' ||
        name[name.size() - temporarySuffix.size()] != '.') {
        return "";
    }
    for (char c : name.substr(name.size() - temporarySuffix.size() + 1)) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return "";
        }
    }
    return name.substr(1, name.size() - 1 - temporarySuffix.size());
}

// Whether the target may be replaced: it is absent or a regular file (an earlier run's). A
// rename never follows a link, but one in the target's place was put there by someone, and
// refusing it says so.
bool MayReplace(const std::string& path, std::string* error) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        return true;
    }
    *error = S_ISLNK(status.st_mode)   ? "it is a symbolic link, which is not followed"
             : S_ISDIR(status.st_mode) ? "it is a directory"
                                       : "it exists and is not a regular file";
    return false;
}

// Puts a complete file in place, or removes it; either way it is no longer pending.
bool Settle(const std::string& temporary, bool keep, std::string* error) {
    auto file = std::find_if(pending.begin(), pending.end(),
                             [&](const Pending& one) { return one.temporary == temporary; });
    keep = keep && MayReplace(file->path, error);
    if (keep && rename(temporary.c_str(), file->path.c_str()) != 0) {
        *error = strerror(errno);
        keep = false;
    }
    if (!keep) {
        unlink(temporary.c_str());
    }
    pending.erase(file);
    return keep;
}

ssize_t StreamWrite(void* cookie, const char* bytes, size_t size) {
    auto* output = static_cast<OutputFile*>(cookie);
    // Once one write has failed the file is lost: the rest is dropped rather than tried again on
    // every line of a trace that may run to gigabytes.
    for (size_t done = 0; output->firstError == 0 && done < size;) {
        ssize_t written = write(output->fd, bytes + done, size - done);
        if (written >= 0) {
            done += static_cast<size_t>(written);
        } else if (errno != EINTR) {
            output->firstError = errno;
        }
    }
    return static_cast<ssize_t>(size);
}

// Closes the stream and its file, noting a failure that only the close reports.
void CloseStream(OutputFile* output) {
    fclose(output->file); // flushes through StreamWrite
    if (close(output->fd) != 0 && output->firstError == 0) {
        output->firstError = errno;
    }
    output->file = nullptr;
    output->fd = -1;
}

} // namespace

bool OpenOutputFile(const std::string& path, OutputFile* output, std::string* error) {
    *output = OutputFile{};
    output->path = path;
    if (!MayReplace(path, error)) {
        return false;
    }
    // A hidden name in the same folder, so that the rename stays on one file system.
    size_t base = path.rfind('/') + 1; // 0 without a folder
    output->temporary =
        path.substr(0, base) + "." + path.substr(base) + std::string(temporarySuffix);
    output->fd = mkostemp(output->temporary.data(), O_CLOEXEC);
    if (output->fd < 0) {
        *error = strerror(errno);
        return false;
    }
    pending.push_back({path, output->temporary});
    // mkostemp makes the file private; an output file is as readable as any other new file.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(output->fd, 0644 & ~mask);
    output->file = fopencookie(output, "w", {nullptr, StreamWrite, nullptr, nullptr});
    if (output->file == nullptr) {
        *error = strerror(errno);
        close(output->fd);
        Settle(output->temporary, false, error);
        return false;
    }
    return true;
}

bool CloseOutputFile(OutputFile* output, std::string* error) {
    if (output->file == nullptr) {
        return true;
    }
    CloseStream(output);
    if (output->firstError != 0) {
        *error = strerror(output->firstError);
        return Settle(output->temporary, false, error);
    }
    return holding || Settle(output->temporary, true, error);
}

void AbandonOutputFile(OutputFile* output) {
    if (output->file != nullptr) {
        CloseStream(output);
        std::string ignored;
        Settle(output->temporary, false, &ignored);
    }
}

void HoldOutputFiles() {
    holding = true;
}

std::vector<OutputFailure> PlaceHeldFiles() {
    std::vector<OutputFailure> failures;
    while (!pending.empty()) {
        std::string path = pending.front().path;
        std::string reason;
        if (!Settle(pending.front().temporary, true, &reason)) {
            failures.push_back({path, reason});
        }
    }
    return failures;
}

void RemoveStaleTemporaries(const std::string& directory,
                            bool (*isOutputName)(std::string_view name)) {
    DIR* folder = opendir(directory.c_str());
    if (folder == nullptr) {
        return; // the run's own files then fail with the reason
    }
    while (const dirent* entry = readdir(folder)) {
        std::string_view target = TargetOfTemporary(entry->d_name);
        struct stat status {};
        // Never a link, a folder or anything else: no temporary file of ours is one.
        if (!target.empty() && isOutputName(target) &&
            fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode)) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
}

void RemoveOutputFiles() {
    for (const Pending& file : pending) {
        unlink(file.temporary.c_str());
    }
    pending.clear();
}

} // namespace headless
