// Output files created fresh without following links, and streams over them that keep the
// reason of their first failed write.
#include "platform/headless/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace headless {

namespace {

// Why something that is not a regular file stands where an output file goes.
std::string InTheWay(const struct stat& status) {
    if (S_ISLNK(status.st_mode)) {
        return "it is a symbolic link, which is not followed";
    }
    if (S_ISDIR(status.st_mode)) {
        return "it is a directory";
    }
    return "it exists and is not a regular file";
}

// Writes all of size bytes, resuming after partial writes and interruptions; false with errno
// set on failure.
bool WriteAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

ssize_t StreamWrite(void* cookie, const char* bytes, size_t size) {
    auto* stream = static_cast<OutputStream*>(cookie);
    // Once one write has failed the file is lost: the rest is dropped rather than tried again
    // on every line of a trace that may run to gigabytes.
    if (stream->firstError == 0 && !WriteAll(stream->fd, bytes, size)) {
        stream->firstError = errno;
    }
    return static_cast<ssize_t>(size);
}

int StreamClose(void* cookie) {
    auto* stream = static_cast<OutputStream*>(cookie);
    // A file system may report a failed write only when the file is closed.
    if (close(stream->fd) != 0 && stream->firstError == 0) {
        stream->firstError = errno;
    }
    stream->fd = -1;
    return 0;
}

} // namespace

int CreateFreshFile(const std::string& path, std::string* error) {
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(path.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST) {
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            *error = InTheWay(status);
            return -1;
        }
        // Unlinking a name never touches another name's bytes, and if a link took the name's
        // place meanwhile, unlink removes the link, not its target.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            *error = strerror(errno);
            return -1;
        }
        fd = open(path.c_str(), flags, 0644);
    }
    if (fd < 0) {
        int reason = errno;
        struct stat status {};
        *error = reason == EEXIST && lstat(path.c_str(), &status) == 0 ? InTheWay(status)
                                                                       : strerror(reason);
        return -1;
    }
    return fd;
}

bool OpenOutputStream(const std::string& path, OutputStream* stream, std::string* error) {
    *stream = OutputStream{};
    stream->path = path;
    stream->fd = CreateFreshFile(path, error);
    if (stream->fd < 0) {
        return false;
    }
    stream->file = fopencookie(stream, "w", {nullptr, StreamWrite, nullptr, StreamClose});
    if (stream->file == nullptr) {
        *error = strerror(errno);
        close(stream->fd);
        unlink(path.c_str());
        stream->fd = -1;
        return false;
    }
    return true;
}

bool CloseOutputStream(OutputStream* stream, std::string* error) {
    if (stream->file == nullptr) {
        return true;
    }
    fclose(stream->file); // flushes through StreamWrite, then StreamClose
    stream->file = nullptr;
    if (stream->firstError == 0) {
        return true;
    }
    *error = strerror(stream->firstError);
    unlink(stream->path.c_str());
    return false;
}

bool WriteFreshFile(const std::string& path, const void* bytes, size_t size, std::string* error) {
    int fd = CreateFreshFile(path, error);
    if (fd < 0) {
        return false;
    }
    bool written = WriteAll(fd, static_cast<const char*>(bytes), size);
    int reason = errno;
    if (close(fd) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written) {
        *error = strerror(reason);
        unlink(path.c_str());
    }
    return written;
}

} // namespace headless
