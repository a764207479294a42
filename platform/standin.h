// How the pieces of the Win32 stand-in meet: software GDI, window manager, sound, resources, trace
// and the host picked at link time; also the few hooks tests use to set up and inspect them.
#pragma once

#include "platform/win32_standin.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace standin {

// ---- Software GDI (gdi_software.cpp) ---------------------------------------------------------

// The field is always 800 x 600 client pixels, whatever size the host's window has.
constexpr int framebufferWidth = 800;
constexpr int framebufferHeight = 600;

// 0x00RRGGBB pixels, rows top-down, pitch framebufferWidth. Hosts present it; tests read it.
uint32_t* Framebuffer();
// The window's own device context: the one surface of the run (CS_OWNDC).
HDC WindowDC();
// Background erase for BeginPaint: fills the whole framebuffer with a brush's colour.
void EraseWithBrush(HBRUSH brush);
// Objects the program created and has not yet released (stock objects excluded); for leak tests.
int LiveObjectCount();
// Tests: release every object, restore the surface's first-use defaults and clear to black.
void ResetGdi();

// ---- Window manager (window_manager.cpp) -----------------------------------------------------

// Called by a host when a key goes down: sets the key state and queues WM_KEYDOWN. A host calls
// it again with repeat = true for the platform's auto-repeat.
void KeyDown(int virtualKey, bool repeat);
// Called by a host when a key goes up.
void KeyUp(int virtualKey);
// Called by a host when the user asks to close the window (its close button): queues WM_CLOSE.
void RequestClose();
// Called by a host when the window's size changes or part of it is uncovered: the next WM_PAINT
// erases the whole client area with the class background.
void InvalidateAll();
// The window created by CreateWindowExA, or nullptr before creation and after destruction.
HWND MainWindow();
bool CursorVisible();
bool KeyHeld(int virtualKey);

struct TimerInfo {
    UINT_PTR id;
    UINT period;
};
std::vector<TimerInfo> ActiveTimers();
// Tests: forget the class, window, queue, timers, key states and cursor count.
void ResetWindowManager();

// ---- Resources (resources_linux.cpp) -----------------------------------------------------------

// Embedded resource files. Type is "WAVE", "ICON" (a whole .ico file) or "CURSOR" (a whole .cur
// file); name is a string compared without regard to case, or an integer id (MAKEINTRESOURCE).
struct ResourceData {
    const unsigned char* bytes = nullptr;
    size_t size = 0;
};
bool FindResourceData(const char* type, LPCSTR name, ResourceData* found);

// An icon or cursor image decoded for a host (icon_cursor.cpp), 0xAARRGGBB pixels, top-down.
struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> argb;
};
// Picks the image a true-colour display would use: 32 x 32 if there is one, else the largest;
// among those, the deepest.
bool DecodeIconOrCursor(const ResourceData& file, bool isCursor, CursorImage* out);

// ---- Trace (trace.cpp) -----------------------------------------------------------------------

// When a trace file is set, every call the program makes into the stand-in writes one line:
// the host's current milliseconds, the call's name and its arguments.
// Every entry point calls Trace, traced or not, so callCount counts the program's calls into the
// stand-in (the headless clock tells a busy-wait by it).
extern FILE* traceFile;
extern unsigned long callCount;
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// GBK bytes as UTF-8 in double quotes, for trace lines.
std::string QuoteGbk(const char* bytes, int count);

} // namespace standin

// ---- Host services, implemented once per host (host_sdl.cpp, host_headless.cpp) ----------------

// Current milliseconds without side effects (the trace, timers). GetTickCount and Sleep are
// implemented by the host itself.
DWORD HostNow();
// Called by CreateWindowExA. False, with a reason, when no window can be had (no display).
bool HostOpenWindow(const char* caption, int width, int height, std::string* why);
// Called by DestroyWindow.
void HostCloseWindow();
// Called by PeekMessageA and GetAsyncKeyState: turns pending host input into key states and
// queued messages.
void HostPoll();
// Called by PeekMessageA, GdiFlush and Sleep: shows what the GDI drew.
void HostPresent();
// Called by ShowCursor when visibility changes.
void HostShowCursor(bool visible);
// Called by CreateWindowExA with the class's icon and cursor; nullptr means the system default.
void HostSetIcon(const standin::CursorImage* icon);
void HostSetCursor(const standin::CursorImage* cursor);
