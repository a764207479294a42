// Whole games on the real WinMain in child processes, watched through the call trace.
#include "game_run.h"

#include "platform/headless/host_headless.h"
#include "platform/host.h"
#include "platform/standin.h"
#include "platform/test_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace gamerun {

std::array<long, 4> counts{};

namespace {

// What the child sends back through its pipe.
struct Report {
    bool ended;
    int status;
    GameState finalGame;
    std::array<long, 4> counts;
    char failure[2048];
};

const Game* playing = nullptr;
int reportPipe = -1;
std::string pendingLine;

[[noreturn]] void SendReport(bool ended, int status, const std::string& failure) {
    Report report{};
    report.ended = ended;
    report.status = status;
    report.finalGame = game;
    report.counts = counts;
    snprintf(report.failure, sizeof report.failure, "%s", failure.c_str());
    const char* bytes = reinterpret_cast<const char*>(&report);
    size_t left = sizeof report;
    while (left > 0) {
        ssize_t written = write(reportPipe, bytes, left);
        if (written <= 0) {
            break;
        }
        bytes += written;
        left -= static_cast<size_t>(written);
    }
    // Straight out: the child must not run the parent's test framework or exit handlers.
    _exit(0);
}

void StopAtTimeLimit() {
    SendReport(false, -1, "");
}

// "MS PeekMessageA 0 0 1 = 1 MESSAGE WPARAM" or "... = 0": the loops take any message (no
// filter, PM_REMOVE); the end screens' own look at the queue is not a loop's poll.
void WatchLine(std::string_view line) {
    constexpr std::string_view loopPoll = "PeekMessageA 0 0 1 = ";
    size_t space = line.find(' ');
    if (space == std::string_view::npos || line.substr(space + 1, loopPoll.size()) != loopPoll) {
        return;
    }
    // The line ends in a newline, so the numbers in it end before the buffer does.
    Poll poll;
    poll.ms = static_cast<DWORD>(strtoul(line.data(), nullptr, 10));
    poll.inPlay = !standin::CursorVisible();
    unsigned message = 0;
    unsigned long wParam = 0;
    poll.took =
        sscanf(line.data() + space + 1 + loopPoll.size(), "1 %u %lu", &message, &wParam) == 2;
    poll.message = message;
    poll.wParam = wParam;
    std::string failure = playing->onPoll ? playing->onPoll(poll) : "";
    if (!failure.empty()) {
        SendReport(false, -1, "at " + std::to_string(poll.ms) + " ms: " + failure);
    }
}

// The trace's lines arrive here as the stand-in writes them, one line a write: the stream is
// line-buffered.
ssize_t WriteTrace(void*, const char* bytes, size_t size) {
    std::string_view written(bytes, size);
    if (pendingLine.empty() && written.find('\n') == size - 1) {
        WatchLine(written);
        return static_cast<ssize_t>(size);
    }
    pendingLine.append(written);
    size_t end;
    while ((end = pendingLine.find('\n')) != std::string::npos) {
        WatchLine(std::string_view(pendingLine).substr(0, end + 1));
        pendingLine.erase(0, end + 1);
    }
    return static_cast<ssize_t>(size);
}

[[noreturn]] void RunChild(const Game& gameToPlay) {
    playing = &gameToPlay;
    headless::SetTick(gameToPlay.startTick);
    std::string error;
    if (!headless::LoadScript(gameToPlay.script, &error)) {
        SendReport(false, -1, "script: " + error);
    }
    headless::SetTimeLimit(gameToPlay.maxMs, StopAtTimeLimit);
    cookie_io_functions_t sink{};
    sink.write = WriteTrace;
    FILE* trace = fopencookie(nullptr, "w", sink);
    if (trace == nullptr) {
        SendReport(false, -1, "no trace sink");
    }
    // Line by line, so each poll is seen before the frame that follows it runs.
    setvbuf(trace, nullptr, _IOLBF, 1 << 12);
    standin::SetRunOutputs({.trace = trace});
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    standin::SetRunOutputs({});
    std::string failure = gameToPlay.atEnd ? gameToPlay.atEnd() : "";
    SendReport(true, status, failure);
}

} // namespace

void HoldArrows(bool left, bool right) {
    if (left != standin::KeyHeld(VK_LEFT)) {
        left ? standin::KeyDown(VK_LEFT, false) : standin::KeyUp(VK_LEFT);
    }
    if (right != standin::KeyHeld(VK_RIGHT)) {
        right ? standin::KeyDown(VK_RIGHT, false) : standin::KeyUp(VK_RIGHT);
    }
}

Result Play(const Game& gameToPlay) {
    Result result;
    int ends[2];
    if (pipe(ends) != 0) {
        result.failure = "no pipe";
        return result;
    }
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        reportPipe = ends[1];
        RunChild(gameToPlay);
    }
    close(ends[1]);
    Report report{};
    char* bytes = reinterpret_cast<char*>(&report);
    size_t got = 0;
    while (got < sizeof report) {
        ssize_t n = read(ends[0], bytes + got, sizeof report - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(ends[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    if (got != sizeof report) {
        result.failure = "the game's process ended without a report (" +
                         std::string(WIFSIGNALED(waitStatus) ? "signal " : "status ") +
                         std::to_string(WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus)
                                                                : WEXITSTATUS(waitStatus)) +
                         ")";
        return result;
    }
    result.ended = report.ended;
    result.status = report.status;
    result.finalGame = report.finalGame;
    result.counts = report.counts;
    result.failure = report.failure;
    return result;
}

} // namespace gamerun
