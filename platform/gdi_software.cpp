// Software GDI: drawing objects, the window's surface and its framebuffer (placeholder until the
// real rasteriser lands).
#include "platform/standin.h"

// Hands out one static pixel buffer and one static device context, while the object and drawing
// calls keep no state and return fixed values without touching a pixel. Only GdiFlush passes
// control on, to the host.
struct HDC__ {
    int unused;
};

namespace {
// Static storage: the pixels start at 0 and the pointer from Framebuffer stays valid for the whole
// run.
uint32_t framebuffer[standin::framebufferHeight * standin::framebufferWidth];
HDC__ windowDC;
} // namespace

namespace standin {
uint32_t* Framebuffer() {
    return framebuffer;
}
HDC WindowDC() {
    return &windowDC;
}
void EraseWithBrush(HBRUSH) {}
int LiveObjectCount() {
    return 0;
}
void ResetGdi() {}
} // namespace standin

HBRUSH WINAPI CreateSolidBrush(COLORREF) {
    return nullptr;
}
HPEN WINAPI CreatePen(int, int, COLORREF) {
    return nullptr;
}
HFONT WINAPI CreateFontA(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                         DWORD, LPCSTR) {
    return nullptr;
}
HGDIOBJ WINAPI GetStockObject(int) {
    return nullptr;
}
HGDIOBJ WINAPI SelectObject(HDC, HGDIOBJ) {
    return nullptr;
}
BOOL WINAPI DeleteObject(HGDIOBJ) {
    return FALSE;
}
COLORREF WINAPI SetTextColor(HDC, COLORREF) {
    // As a COLORREF 0 is black, so callers don't see the failure value CLR_INVALID.
    return 0;
}
COLORREF WINAPI SetBkColor(HDC, COLORREF) {
    return 0;
}
int WINAPI SetBkMode(HDC, int) {
    // Nonzero, since 0 would mean failure; a new device context also starts in this mode.
    return OPAQUE;
}
BOOL WINAPI TextOutA(HDC, int, int, LPCSTR, int) {
    return FALSE;
}
BOOL WINAPI Rectangle(HDC, int, int, int, int) {
    return FALSE;
}
BOOL WINAPI Ellipse(HDC, int, int, int, int) {
    return FALSE;
}
BOOL WINAPI MoveToEx(HDC, int, int, POINT*) {
    return FALSE;
}
BOOL WINAPI LineTo(HDC, int, int) {
    return FALSE;
}
BOOL WINAPI GdiFlush() {
    HostPresent();
    return TRUE;
}
