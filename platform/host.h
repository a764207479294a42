// The host contract, all of it: what every host (headless, SDL2, web, null) implements for the
// shared stand-in, and what the stand-in gives its host back. A program links exactly one host;
// a new host starts as a copy of platform/null/.
#pragma once

#include "platform/declarations/win32_standin.h"
#include "platform/field/field_size.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace standin {

struct SoundClip;

// An icon or cursor image decoded for a host, 0xAARRGGBB pixels, top-down.
struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> argb;
};

// The window's picture as the stand-in draws it: 0x00RRGGBB pixels, rows top-down, pitch pixels
// from one row to the next.
struct Picture {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Rows [first, end) of a picture.
struct RowBand {
    int first = 0;
    int end = 0;
};

} // namespace standin

// ---- Implemented by each host ------------------------------------------------------------------

// Clock and waiting.
// Called by the window manager, the trace and the sound log whenever they need the time:
// milliseconds since the host started, without side effects.
DWORD HostNow();
// Called by GetTickCount for the value it returns: the platform's tick count.
DWORD HostTickCount();
// Called by GetTickCount, before HostTickCount, when the program reads the clock again with no
// other call since its last read: it is busy-waiting on a frame it has finished drawing (which
// HostPresent has just been given). startOfWait is true for the first such read of a wait. The
// headless host moves its clock on a millisecond; a real host need not spin.
void HostWaitOnClock(bool startOfWait);
// Called by Sleep, after HostPresent: blocks (or moves a virtual clock) for milliseconds.
void HostSleep(DWORD milliseconds);

// Window and input.
// Called by CreateWindowExA: a window whose outer corner is at (x, y) on the screen, where the
// window system lets a program place it (CW_USEDEFAULT for x: wherever it likes), with a client
// area of width x height. False, with a reason, when no window can be had (no display).
bool HostOpenWindow(const char* caption, int x, int y, int width, int height, std::string* why);
// Called by DestroyWindow, and by CreateWindowExA when WM_CREATE refuses the window.
void HostCloseWindow();
// Called by PeekMessageA and GetAsyncKeyState: turns pending host input into key states and
// queued messages through the calls below.
void HostPoll();
// Called by ShowCursor when the cursor's visibility changes.
void HostShowCursor(bool visible);
// Called by CreateWindowExA with the class's icon and cursor; nullptr means the system default.
void HostSetIcon(const standin::CursorImage* icon);
void HostSetCursor(const standin::CursorImage* cursor);

// Presenting.
// Called where the platform hands the window's picture to the screen: as the program starts
// waiting on the clock after a frame, and in PeekMessageA, GdiFlush and Sleep. changed holds the
// bands of rows drawn on since the last call, in order and apart (every row that changed is in
// one, and perhaps a few that did not); empty when nothing was drawn, so that the screen already
// shows the picture. The first call's bands cover the whole picture.
void HostPresent(const standin::Picture& picture, std::span<const standin::RowBand> changed);

// Sound output.
// Called by PlaySoundA once it has decided what to play: clip replaces the sound playing, or
// nullptr stops it. The clip's samples stay valid until HostResetSound.
void HostPlaySound(const standin::SoundClip* clip, bool loop);
// Called by the program's main once WinMain has returned, and by tests: fades out what still
// plays and closes the sound output, so that what it played is complete and ends without a
// click. A later HostPlaySound opens it again.
void HostCloseSound();
// Called by the tests' sound reset before their WAVEs are freed: stop playing and forget what
// was recorded.
void HostResetSound();

// ---- Given by the stand-in to its host ---------------------------------------------------------

namespace standin {

// The picture as it is now, for a host that shows or saves it outside HostPresent (the headless
// host's last snapshots).
Picture CurrentPicture();
// Called by a host whose window shows the field at another size than its 800 x 600 pixels: from
// the next HostPresent on, the picture is width x height pixels, the whole field drawn at that
// scale (at 800 x 600, the field itself). The program still draws into 800 x 600 client pixels;
// each of its calls is drawn at its scaled place, text at its scaled height. The new picture
// starts as the old one scaled, and is handed over whole.
void SetPictureSize(int width, int height);
// Called by a host that must show the picture outside the program's hand-overs, while the program
// waits or sleeps (the browser's page laid out anew): hands it to HostPresent as a hand-over does,
// a size asked for taken first.
void PresentPicture();

// What a run writes besides its picture and sound. Called by the program's main before WinMain
// (vod-headless) and by tests; every file stays the caller's to close.
struct RunOutputs {
    // One line for every call the program makes into the stand-in: "MS Name args".
    FILE* trace = nullptr;
    // One line for every PlaySoundA call: "MS RESOURCE FLAGS" (RESOURCE "#202" for an integer id,
    // else the name as passed; FLAGS in hex, e.g. 0x4000D).
    FILE* soundLog = nullptr;
};
void SetRunOutputs(const RunOutputs& outputs);

// Called by a host when a key goes down: sets the key state and queues WM_KEYDOWN. A host calls
// it again with repeat = true for the platform's auto-repeat.
void KeyDown(int virtualKey, bool repeat);
// Called by a host when a key goes up.
void KeyUp(int virtualKey);
// Whether a key is down, as the last KeyDown and KeyUp left it.
bool KeyHeld(int virtualKey);
// Called by a host when the user asks to close the window (its close button): queues WM_CLOSE.
void RequestClose();
// Called by a host when the window's size changes or part of it is uncovered: the next WM_PAINT
// erases the whole client area with the class background.
void InvalidateAll();
// Called by a host that tells its player in words what the program showed (the browser's end
// panel), once at start: watch is then called for every text the program draws, with its GBK
// bytes, before it is drawn. nullptr: none.
void WatchTexts(void (*watch)(const char* gbk, int byteCount));
// Called by a host to put an event of its own into the trace, as "MS what". It is not a call of
// the program, so it neither counts as one nor breaks up a busy-wait.
void TraceHostEvent(const std::string& what);

} // namespace standin
