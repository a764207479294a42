// The headless host: a deterministic machine with a virtual clock, scripted input and snapshots.
//
// The clock rule: the clock only moves when the program waits. Sleep(n) advances it by n. A read
// of GetTickCount that directly follows another read, with no other call into the stand-in in
// between, is a busy-wait (HostWaitOnClock) and advances the clock by 1 ms first. So a frame that
// notes the time, draws, then polls the clock until 15 ms have passed takes exactly 15 virtual
// milliseconds.
//
// Script events take effect at the first HostPoll (PeekMessageA, GetAsyncKeyState) at or after
// their time, all due ones in time order; at equal times a tap's release comes before the
// script's lines and auto-repeats come last. Shots are taken when the program shows its picture
// (HostPresent: PeekMessageA, GdiFlush, Sleep) at or after their time; a shot that falls inside
// a Sleep is taken of the picture held during it.
#include "platform/headless/host_headless.h"

#include "platform/headless/script_headless.h"
#include "platform/headless/output_file.h"
#include "platform/headless/png_file.h"
#include "platform/host.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>

namespace {

// The platform's keyboard defaults: first repeat after 500 ms, then about 30 a second.
constexpr uint64_t repeatDelayMs = 500;
constexpr uint64_t repeatPeriodMs = 33;
constexpr uint64_t tapLengthMs = 50;

DWORD startTick = 0;
// Milliseconds since the start; 64 bits so that script times near 2^32 plus a tap or a repeat
// cannot wrap.
uint64_t elapsed = 0;
std::vector<headless::ScriptEvent> inputEvents; // every verb but shot, in script order
size_t nextInput = 0;

struct Shot {
    uint64_t due;
    std::string name;
};
std::vector<Shot> shots;
size_t nextShot = 0;
std::string shotDirectory;
bool shotFailed = false;

struct TimedKey {
    uint64_t due;
    int key;
};
// Releases scheduled by taps. Taps come in time order and all last the same, so this stays
// sorted.
std::deque<TimedKey> releases;
// Keys held with auto-repeat and when each repeats next, in the order they went down.
std::vector<TimedKey> repeats;

bool limitSet = false;
bool limitReached = false;
uint64_t limitMs = 0;
void (*limitHandler)() = nullptr;

// The signal that asked the run to stop, noted by the handler and acted on at the next host call:
// the handler itself does nothing that is unsafe in one.
volatile sig_atomic_t stopSignal = 0;
void (*stopHandler)(int) = nullptr;

void NoteStopSignal(int signal) {
    stopSignal = signal;
}

// Script activity in the trace, written directly: it is not a call of the program, and must not
// count as one for the busy-wait rule.
void TraceScript(const std::string& what) {
    standin::TraceHostEvent("Script " + what);
}

void StopRepeat(int key) {
    std::erase_if(repeats, [key](const TimedKey& repeat) { return repeat.key == key; });
}

void Press(int key, bool autoRepeat, uint64_t at) {
    // A key that is already down reports itself as such, as the platform's repeat bit does.
    standin::KeyDown(key, standin::KeyHeld(key));
    StopRepeat(key);
    if (autoRepeat) {
        repeats.push_back({at + repeatDelayMs, key});
    }
}

void Release(int key) {
    standin::KeyUp(key);
    StopRepeat(key);
}

void ApplyScriptEvent(const headless::ScriptEvent& event) {
    std::string key = headless::ScriptKeyName(event.key);
    switch (event.verb) {
    case headless::ScriptVerb::Down:
        TraceScript("down " + key + (event.repeat ? " repeat" : ""));
        Press(event.key, event.repeat, event.ms);
        break;
    case headless::ScriptVerb::Up:
        TraceScript("up " + key);
        Release(event.key);
        break;
    case headless::ScriptVerb::Tap:
        TraceScript("tap " + key);
        Press(event.key, false, event.ms);
        releases.push_back({event.ms + tapLengthMs, event.key});
        break;
    case headless::ScriptVerb::Close:
        TraceScript("close");
        standin::RequestClose();
        break;
    case headless::ScriptVerb::Resize:
        TraceScript("resize " + std::to_string(event.width) + " " + std::to_string(event.height));
        // The field keeps its 800 x 600 pixels; what a size change does to it is the erase.
        standin::InvalidateAll();
        break;
    case headless::ScriptVerb::Shot:
        break;
    }
}

void ApplyDueEvents() {
    for (;;) {
        enum { None, TapRelease, ScriptLine, AutoRepeat } next = None;
        uint64_t nextDue = 0;
        if (!releases.empty() && releases.front().due <= elapsed) {
            next = TapRelease;
            nextDue = releases.front().due;
        }
        if (nextInput < inputEvents.size() && inputEvents[nextInput].ms <= elapsed &&
            (next == None || inputEvents[nextInput].ms < nextDue)) {
            next = ScriptLine;
            nextDue = inputEvents[nextInput].ms;
        }
        TimedKey* repeat = nullptr;
        for (TimedKey& candidate : repeats) {
            if (candidate.due <= elapsed && (next == None || candidate.due < nextDue) &&
                (repeat == nullptr || candidate.due < repeat->due)) {
                repeat = &candidate;
            }
        }
        if (repeat != nullptr) {
            next = AutoRepeat;
        }
        switch (next) {
        case None:
            return;
        case TapRelease: {
            int key = releases.front().key;
            releases.pop_front();
            TraceScript("release " + headless::ScriptKeyName(key));
            Release(key);
            break;
        }
        case ScriptLine:
            ApplyScriptEvent(inputEvents[nextInput++]);
            break;
        case AutoRepeat:
            standin::KeyDown(repeat->key, true);
            repeat->due += repeatPeriodMs;
            break;
        }
    }
}

void SetScript(std::vector<headless::ScriptEvent> events) {
    inputEvents.clear();
    nextInput = 0;
    shots.clear();
    nextShot = 0;
    for (headless::ScriptEvent& event : events) {
        if (event.verb == headless::ScriptVerb::Shot) {
            shots.push_back({event.ms, std::move(event.name)});
        } else {
            inputEvents.push_back(std::move(event));
        }
    }
}

void CheckLimit() {
    headless::HonourStopSignal();
    if (!limitSet || limitReached || elapsed < limitMs) {
        return;
    }
    limitReached = true;
    headless::WriteDueShots();
    if (limitHandler != nullptr) {
        limitHandler();
    }
    std::_Exit(124);
}

} // namespace

namespace headless {

void Configure(RunConfiguration configuration) {
    SetTick(configuration.startTick);
    SetScript(std::move(configuration.script));
    shotDirectory = std::move(configuration.shotDirectory);
    if (configuration.limitMs != 0) {
        SetTimeLimit(configuration.limitMs, configuration.onLimit);
    }
}

void StopOnSignals(void (*onSignal)(int)) {
    stopHandler = onSignal;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // One that whoever started the run ignores stays ignored: nohup's SIGHUP, SIGINT in a
        // shell's background job. They asked for the run to outlive that signal.
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
}

void HonourStopSignal() {
    if (stopSignal != 0 && stopHandler != nullptr) {
        stopHandler(stopSignal);
    }
}

void SetTick(DWORD tick) {
    startTick = tick;
    elapsed = 0;
}

DWORD Now() {
    return static_cast<DWORD>(elapsed);
}

DWORD TickCount() {
    return static_cast<DWORD>(startTick + elapsed);
}

void Reset() {
    SetTick(0);
    inputEvents.clear();
    nextInput = 0;
    shots.clear();
    nextShot = 0;
    shotDirectory.clear();
    shotFailed = false;
    releases.clear();
    repeats.clear();
    limitSet = false;
    limitReached = false;
    limitMs = 0;
    limitHandler = nullptr;
}

bool LoadScript(std::string_view text, std::string* error) {
    std::vector<ScriptEvent> events;
    if (!ParseScript(text, &events, error)) {
        return false;
    }
    SetScript(std::move(events));
    return true;
}

void WriteDueShots() {
    while (nextShot < shots.size() && shots[nextShot].due <= elapsed) {
        const Shot& shot = shots[nextShot++];
        TraceScript("shot " + shot.name);
        if (shotDirectory.empty()) {
            continue;
        }
        std::string path = shotDirectory + "/" + shot.name + ".png";
        std::string error;
        if (!WriteSnapshot(path, &error)) {
            fprintf(stderr, "vod-headless: cannot write %s: %s\n", path.c_str(), error.c_str());
            shotFailed = true;
        }
    }
}

void SetTimeLimit(DWORD newLimitMs, void (*onLimit)()) {
    limitSet = true;
    limitReached = false;
    limitMs = newLimitMs;
    limitHandler = onLimit;
}

bool ShotFailed() {
    return shotFailed;
}

bool WriteSnapshot(const std::string& path, std::string* error) {
    standin::Picture picture = standin::CurrentPicture();
    std::string reason;
    OutputFile output;
    bool written = OpenOutputFile(path, &output, &reason);
    if (written && !png::Write(output.file, picture.pixels, picture.width, picture.height,
                               picture.pitch, png::Channels::Rgb, &reason)) {
        AbandonOutputFile(&output);
        written = false;
    }
    written = written && CloseOutputFile(&output, &reason);
    if (!written && error != nullptr) {
        *error = reason;
    }
    return written;
}

} // namespace headless

DWORD HostNow() {
    return static_cast<DWORD>(elapsed);
}

DWORD HostTickCount() {
    CheckLimit();
    return headless::TickCount();
}

// A busy-waiting program moves the clock on, one millisecond a read: a frame that polls the
// clock until 15 ms have passed takes exactly 15 virtual milliseconds.
void HostWaitOnClock(bool) {
    ++elapsed;
}

void HostSleep(DWORD milliseconds) {
    headless::HonourStopSignal();
    uint64_t end = elapsed + milliseconds;
    if (limitSet && end >= limitMs) {
        // The run is stopped at the limit, in the middle of the sleep if need be.
        elapsed = limitMs;
        CheckLimit();
    }
    elapsed = end;
    // Nothing is drawn while the program sleeps: the shots due meanwhile show this picture.
    headless::WriteDueShots();
}

bool HostOpenWindow(const char*, int, int, int, int, std::string*) {
    return true;
}
void HostCloseWindow() {}

void HostPoll() {
    CheckLimit();
    ApplyDueEvents();
}

void HostPresent(const standin::Picture&, std::span<const standin::RowBand>) {
    headless::WriteDueShots();
}

void HostShowCursor(bool) {}
void HostSetIcon(const standin::CursorImage*) {}
void HostSetCursor(const standin::CursorImage*) {}
