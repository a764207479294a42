// The headless host's controls for tests and vod-headless: its virtual clock, its script of
// timed input, its snapshots, its time limit and the signals that stop a run.
#pragma once

#include "platform/declarations/win32_standin.h"
#include "platform/headless/script_headless.h"

#include <string>
#include <string_view>
#include <vector>

namespace headless {

// What vod-headless hands the host for its run, all at once.
struct RunConfiguration {
    // The tick count GetTickCount starts at (it seeds the game's random choices).
    DWORD startTick = 0;
    // The timed input, from ParseScript; its times count from the start of the run.
    std::vector<ScriptEvent> script;
    // Where the script's shots go, as NAME.png; empty: shots are skipped.
    std::string shotDirectory;
    // Once the milliseconds since the start reach limitMs (0: never), the host writes the shots
    // due by then and calls onLimit, which must not return (it ends the run).
    DWORD limitMs = 0;
    void (*onLimit)() = nullptr;
};
// Called by vod-headless before WinMain, once.
void Configure(RunConfiguration configuration);

// Called by vod-headless first thing: from now on SIGINT, SIGTERM and SIGHUP only note
// themselves, and the next host call (the program makes one every few microseconds of a virtual
// run) or HonourStopSignal calls onSignal with the signal, which must not return. A signal that
// was ignored when the program started (under nohup, in a background job) stays ignored.
void StopOnSignals(void (*onSignal)(int signal));
// Called by the host at each of its calls and by long work outside them (mixing the heard sound,
// the end of a run): calls onSignal if a signal has come.
void HonourStopSignal();

// Called by tests before a case, and by Configure: a fresh virtual clock whose GetTickCount
// starts at tick. The milliseconds since the start, which script times, trace lines and the
// sound log count, start at 0 whatever the tick.
void SetTick(DWORD tick);
// The milliseconds since the start (the same as HostNow), without the side effects of
// GetTickCount.
DWORD Now();
// The tick count GetTickCount would give now, without its side effects.
DWORD TickCount();
// Called by tests between cases: clock at tick 0 and 0 ms, no script, no pending shots, no shot
// directory, no time limit. Leaves the window manager and the GDI to their own resets.
void Reset();

// Called by tests with a script's text (script_headless.h). Replaces the current script; its
// times count from the start of the run. False, with one line "line N: problem" in error,
// when the text is not a valid script; nothing is loaded then.
bool LoadScript(std::string_view text, std::string* error);
// Called by tests: the part of RunConfiguration about the time limit.
void SetTimeLimit(DWORD limitMs, void (*onLimit)());

// Called by vod-headless on every way out: writes the shots that are due by now from the
// picture as it is, since the program will not draw again.
void WriteDueShots();
// Called by vod-headless at the end of a run: whether a shot could not be written (each one
// that failed was named on stderr when it was due, and no partial file is left).
bool ShotFailed();

// Writes the 800 x 600 framebuffer as a PNG file at path (see output_file.h: an earlier file
// there is replaced, a link is not followed, no partial file is ever left). False, with the
// reason in error when given, if the file cannot be written.
bool WriteSnapshot(const std::string& path, std::string* error = nullptr);

// The longest run whose heard sound fits in one WAVE file (its sizes are 32-bit): about 27
// virtual hours. vod-headless refuses --audio for a run that could last longer.
constexpr DWORD maxHeardMs = 97391547;
// Called by vod-headless with --audio after the run: mixes what would have been heard from
// virtual time 0 to endMs into a WAVE file at path (as WriteSnapshot writes). False with the
// reason in error, and no partial file left, if it cannot be written or endMs is above
// maxHeardMs.
bool WriteHeardSound(const std::string& path, DWORD endMs, std::string* error);

} // namespace headless
