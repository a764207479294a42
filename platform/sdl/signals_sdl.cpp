// SIGINT, SIGTERM and the start-up's time limit on the SDL host. The handlers only record what
// came and write fixed lines: nothing that could wait on a lock another thread holds.
#include "platform/sdl/signals_sdl.h"

#include <SDL.h>

#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace sdlhost {

namespace {

constexpr unsigned startUpLimitSeconds = 10;
// Long enough for the close to go through the game's loop and the sound's fade, short enough
// that nobody reaches for SIGKILL.
constexpr unsigned closeLimitSeconds = 2;

volatile sig_atomic_t signalArrived = 0;
// What the signals were when vod started: one that its starter ignores (a shell's background
// job ignores SIGINT) stays ignored.
bool ignored[NSIG] = {};

void WriteLine(const char* line, size_t length) {
    ssize_t written = write(STDERR_FILENO, line, length);
    (void)written;
}

void OnStartUpTimeout(int) {
    static const char line[] = "vod: the display did not answer within 10 s\n";
    WriteLine(line, sizeof line - 1);
    _exit(1);
}

void OnCloseTimeout(int) {
    static const char line[] = "vod: ended by a signal\n";
    WriteLine(line, sizeof line - 1);
    _exit(128 + signalArrived);
}

void OnSignal(int number) {
    if (signalArrived != 0) {
        // A second signal: whoever sends it wants the process gone now.
        signal(number, SIG_DFL);
        raise(number);
        return;
    }
    signalArrived = number;
    signal(SIGALRM, OnCloseTimeout);
    alarm(closeLimitSeconds);
}

// Without SA_RESTART, so that a sleep the signal interrupts returns at once.
void Handle(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
}

bool Ignored(int number) {
    struct sigaction current {};
    sigaction(number, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

} // namespace

void GuardStartUp() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    for (int number : {SIGINT, SIGTERM}) {
        ignored[number] = Ignored(number);
    }
    Handle(SIGALRM, OnStartUpTimeout);
    alarm(startUpLimitSeconds);
}

void StopGuardingStartUp() {
    // After a signal the alarm is the close's time limit (OnSignal), which stays.
    if (signalArrived == 0) {
        alarm(0);
        signal(SIGALRM, SIG_DFL);
    }
}

void WatchSignals() {
    for (int number : {SIGINT, SIGTERM}) {
        if (!ignored[number]) {
            Handle(number, OnSignal);
        }
    }
}

bool SignalArrived() {
    return signalArrived != 0;
}

} // namespace sdlhost
