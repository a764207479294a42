// Reading a recording from a file on Linux: a regular file, read no further than one byte past
// the largest recording, so that a larger one is refused by its size and never held whole.
#include "platform/record/recording_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace record {

namespace {

const char* KindOf(mode_t mode) {
    return S_ISDIR(mode)    ? "a directory"
           : S_ISFIFO(mode) ? "a named pipe"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
           : S_ISSOCK(mode) ? "a socket"
                            : "not a regular file";
}

} // namespace

bool ReadRecordingFile(const std::string& path, Recording* recording, std::string* error) {
    // Without O_NONBLOCK, opening a named pipe would itself wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = strerror(errno);
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = std::string("it is ") + KindOf(status.st_mode) + ", not a regular file";
        close(fd);
        return false;
    }
    std::string text(maxRecordingBytes + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t count = read(fd, text.data() + got, text.size() - got);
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
    text.resize(got);
    return ReadRecording(text, recording, error);
}

} // namespace record
