// Starts and stops a test's own Xvfb; screenshots and shell commands against it.
#include "private_display.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Forks, runs Xvfb in the child, and learns the display number through a pipe whose write end the
// child inherits. On success it changes DISPLAY for the whole process, so SDL and every later
// RunCommand reach this server. Call Stop before starting again, since pid_ holds one child.
bool PrivateDisplay::Start(int screenWidth, int screenHeight, std::string* why) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        *why = "pipe failed";
        return false;
    }
    std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    std::string displayFd = std::to_string(pipeEnds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        close(pipeEnds[0]);
        if (freopen("/dev/null", "w", stdout) == nullptr ||
            freopen("/dev/null", "w", stderr) == nullptr) {
            _exit(127);
        }
        // Its own process group, so that nothing of it outlives the test.
        setpgid(0, 0);
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop its own write end, or a child that dies early would never show as end
    // of file on the read below.
    close(pipeEnds[1]);
    if (pid_ < 0) {
        close(pipeEnds[0]);
        *why = "fork failed";
        return false;
    }
    // Xvfb writes the display number it picked, then a newline, once it accepts clients.
    std::string number;
    pollfd waiting{pipeEnds[0], POLLIN, 0};
    // The 20 seconds apply to each byte, not to the whole number.
    while (poll(&waiting, 1, 20000) == 1) {
        char c;
        if (read(pipeEnds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(pipeEnds[0]);
    if (number.empty()) {
        Stop();
        *why = "Xvfb did not start";
        return false;
    }
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    std::string name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    // The tests are about X: never let SDL pick the desktop's Wayland session instead.
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

void PrivateDisplay::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        // Waits for the server to be gone and reaps it, so no zombie is left.
        waitpid(pid_, &status, 0);
        // Makes a second Stop, such as the destructor's, do nothing.
        pid_ = -1;
    }
}

// Standard error is not captured. The status is -1 when the shell cannot be started or ends by a
// signal.
std::string RunCommand(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr) {
            *status = -1;
        }
        return output;
    }
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    int result = pclose(pipe);
    if (status != nullptr) {
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    return output;
}

// The command finds the server through DISPLAY; the display argument only supplies the expected
// size. On failure *shot is left as it was.
bool TakeScreenshot(const PrivateDisplay& display, Screenshot* shot) {
    TempDir dir;
    std::string file = dir.Path() + "/screen.rgb";
    int status;
    RunCommand("import -window root -depth 8 rgb:" + file + " 2>/dev/null", &status);
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    size_t count = static_cast<size_t>(display.ScreenWidth()) * display.ScreenHeight();
    // Three bytes per pixel: 1280 x 1024 must give exactly 3,932,160 bytes, so a truncated file is
    // refused.
    if (status != 0 || bytes.size() != count * 3) {
        return false;
    }
    shot->width = display.ScreenWidth();
    shot->height = display.ScreenHeight();
    shot->pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Bytes FF 80 00 become 0x00FF8000.
        shot->pixels[i] =
            (uint32_t{bytes[i * 3]} << 16) | (uint32_t{bytes[i * 3 + 1]} << 8) | bytes[i * 3 + 2];
    }
    return true;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vod-sdl-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name only afterwards.
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(path_, ignored);
    }
}
