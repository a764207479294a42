// Where the shared pieces of the Win32 stand-in meet: the software GDI, the window manager, the
// clock, resources and the trace. Hosts and tests include host.h and test_hooks.h instead.
#pragma once

#include "platform/host.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace standin {

// ---- Software GDI (gdi/gdi_software.cpp) -------------------------------------------------------

// The window's own device context: the one surface of the run (CS_OWNDC).
HDC WindowDC();
// Background erase for BeginPaint: fills the whole framebuffer with a brush's colour.
void EraseWithBrush(HBRUSH brush);
// Called by ShowPicture as it hands the picture to the host, between frames: a picture size
// asked for (SetPictureSize) takes effect, then the bands of the picture's rows drawn on since
// the last call go into bands (emptied first), in order and apart, and are forgotten. Every
// drawing call marks the rows of its box, a few more than it may change; all rows are marked at
// the start, after an erase and after a new size.
void TakeBandsDrawn(std::vector<RowBand>* bands);

// ---- Clock (kernel/clock.cpp) ------------------------------------------------------------------

// Called by PeekMessageA (before it takes a message), GdiFlush, Sleep and the start of a clock
// wait: hands the picture to the host with the rows drawn on since it was last shown.
void ShowPicture();

// ---- Resources (kernel/resources_embedded.cpp, window/icon_cursor.cpp) -------------------------

// Embedded resource files. Type is "WAVE", "ICON" (a whole .ico file) or "CURSOR" (a whole .cur
// file); name is a string compared without regard to case, or an integer id (MAKEINTRESOURCE).
struct ResourceData {
    const unsigned char* bytes = nullptr;
    size_t size = 0;
};
bool FindResourceData(const char* type, LPCSTR name, ResourceData* found);
// A resource's name as a key that ignores case: "#202" for an integer id, else in upper case.
std::string ResourceKey(LPCSTR name);
// The tests' own WAVEs (AddTestWave), which PlaySoundA looks at before the embedded ones: set by
// the tests' hooks only, nullptr in every other program.
extern bool (*findTestWave)(LPCSTR name, ResourceData* found);

// Picks the image a true-colour display would use: 32 x 32 if there is one, else the largest;
// among those, the deepest.
bool DecodeIconOrCursor(const ResourceData& file, bool isCursor, CursorImage* out);

// ---- Trace (trace/trace.cpp) ------------------------------------------------------------------

// When the run has a trace (SetRunOutputs), every call the program makes into the stand-in
// writes one line: the host's current milliseconds, the call's name and its arguments.
// Every entry point calls Trace, traced or not, so callCount counts the program's calls into the
// stand-in; the clock tells a busy-wait by it.
extern FILE* traceFile;
extern unsigned long callCount;
// The run's sound log (SetRunOutputs), which PlaySoundA writes; nullptr: none.
extern FILE* soundLogFile;
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// GBK bytes as UTF-8 in double quotes, for trace lines.
std::string QuoteGbk(const char* bytes, int count);

} // namespace standin
