// Every hook tests use to set up and inspect the stand-in between cases; no program calls these.
#pragma once

#include "platform/declarations/win32_standin.h"

#include <cstdint>
#include <vector>

namespace standin {

// ---- The software GDI --------------------------------------------------------------------------

// The picture the GDI draws into, framebufferWidth x framebufferHeight 0x00RRGGBB pixels, for
// tests that look at what was drawn or put a picture there themselves.
uint32_t* Framebuffer();
// Objects the program created and has not yet released (stock objects excluded); for leak tests.
int LiveObjectCount();
// Release every object, restore the surface's first-use defaults and clear to black.
void ResetGdi();
// With true, every font behaves as if no font file were installed (cells are filled, no glyph
// is drawn); false restores the normal lookup.
void DisableFontsForTest(bool disabled);
// The box TextOutA fills for this text at (x, y) with the surface's current font (also for the
// conformance check). False when the surface has no usable font selected.
bool TextCellBox(int x, int y, const char* text, int byteCount, RECT* box);

// ---- The window manager ------------------------------------------------------------------------

// The window created by CreateWindowExA, or nullptr before creation and after destruction.
HWND MainWindow();
bool CursorVisible();

struct TimerInfo {
    UINT_PTR id;
    UINT period;
};
std::vector<TimerInfo> ActiveTimers();
// Forget the class, window, queue, timers, key states and cursor count.
void ResetWindowManager();

// ---- Sound -------------------------------------------------------------------------------------

// A WAVE resource that PlaySoundA finds before the embedded ones. name is a string, compared
// without regard to case, or an integer id (MAKEINTRESOURCE). The bytes are copied and kept
// until ResetSound; a later one of the same name hides an earlier one.
void AddTestWave(LPCSTR name, const std::vector<unsigned char>& bytes);
// Stop the sound (HostResetSound), forget the test WAVEs, and drop the run's sound log.
void ResetSound();

} // namespace standin
