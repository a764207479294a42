// Reading a recording, or any input that must be a regular file, from a file on Linux.
#include "platform/record/recording_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace record {

namespace {

// What stands at a path that should be a regular file, for a message.
const char* KindOf(mode_t mode) {
    return S_ISDIR(mode)    ? "a directory"
           : S_ISFIFO(mode) ? "a named pipe"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
           : S_ISSOCK(mode) ? "a socket"
                            : "something else";
}

} // namespace

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text,
                     std::string* error) {
    // Without O_NONBLOCK, opening a named pipe would itself wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = strerror(errno);
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        *error = strerror(errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = std::string("it is ") + KindOf(status.st_mode) + ", not a regular file";
        close(fd);
        return false;
    }
    text->assign(maxBytes + 1, '\0');
    size_t got = 0;
    while (got < text->size()) {
        ssize_t count = read(fd, text->data() + got, text->size() - got);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            *error = strerror(errno);
            close(fd);
            return false;
        }
        got += static_cast<size_t>(count);
    }
    close(fd);
    text->resize(got);
    return true;
}

bool ReadRecordingFile(const std::string& path, Recording* recording, std::string* error) {
    std::string text;
    return ReadRegularFile(path, maxRecordingBytes, &text, error) &&
           ReadRecording(text, recording, error);
}

} // namespace record
