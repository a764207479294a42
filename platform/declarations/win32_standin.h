// Declarations of the Win32 subset vod uses, for hosts without Win32: types, constants and calls
// with the platform's names, implemented by the software GDI, the window manager and one host.
#pragma once

#include <cstdint>

// ---- Basic types -------------------------------------------------------------------------------

#define WINAPI
#define CALLBACK
#define APIENTRY

// Lets code written against Win32 compile on a host without it, by giving the same names to plain
// C++ types, constants and functions. A program registers a class with a WNDPROC, creates a
// window, then takes messages with PeekMessageA and hands them to DispatchMessageA, which calls
// that procedure. Drawing goes through an HDC, into which pens, brushes and fonts are selected.
// The integer types have the widths Win32 gives them, whatever the host's own long is.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
// Not long, which has 64 bits on 64-bit Linux and would change the size of POINT and RECT and
// where arithmetic wraps.
typedef int32_t LONG;
typedef int16_t SHORT;
typedef WORD ATOM;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
// As wide as a pointer, so that WPARAM and LPARAM can carry one on a 64-bit host.
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
// Laid out as 0x00BBGGRR, red lowest: the reverse of a 0x00RRGGBB pixel, so red and blue must be
// swapped between the two.
typedef DWORD COLORREF;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are distinct pointer types, as with the platform's strict handle checking, so that a
// brush cannot be passed where a window is expected. Every drawing object converts to HGDIOBJ.
typedef void* HANDLE;
// Being void*, it takes any handle without a cast, but C++ needs a cast on the way back, as when
// SelectObject's result is kept as an HPEN.
typedef void* HGDIOBJ;
// The struct tags are only declared here, so a handle can be passed and compared but not
// dereferenced by code that sees no more than this.
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef struct HBRUSH__* HBRUSH;
typedef struct HPEN__* HPEN;
typedef struct HFONT__* HFONT;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HICON__* HICON;
// The same type as HICON, so the compiler does not tell a cursor from an icon.
typedef HICON HCURSOR;
typedef struct HMENU__* HMENU;
typedef struct HMONITOR__* HMONITOR;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

struct POINT {
    LONG x;
    LONG y;
};

// By Win32 convention right and bottom lie just outside: {0, 0, 800, 600} covers x from 0 to 799,
// and the width is right - left.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

struct WNDCLASSEXA {
    // Win32 callers set this to sizeof(WNDCLASSEXA) before registering the class.
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// ---- Macros ------------------------------------------------------------------------------------

#define RGB(r, g, b)                                                                               \
    ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
// The casts do the masking: for 0x00C08040 red is 0x40, green is 0x8040 >> 8 = 0x80 and blue is
// 0xC0.
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
// Puts a 16-bit number where a name pointer is expected. The result is no address and must not be
// read as a string; IS_INTRESOURCE tells the two apart.
#define MAKEINTRESOURCEA(i) ((LPSTR)((UINT_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// True for null as well, since its upper bits are zero too.
#define IS_INTRESOURCE(p) ((((UINT_PTR)(p)) >> 16) == 0)

// ---- Window manager constants ------------------------------------------------------------------

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020

// Zero, so it adds nothing to a style and cannot be tested for with &.
#define WS_OVERLAPPED 0x00000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// The bits add up to 0x00CF0000. WS_VISIBLE is not among them and has to be added for a window
// shown at once.
#define WS_OVERLAPPEDWINDOW                                                                        \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_VISIBLE 0x10000000L

// The cast makes this the lowest int, which no sensible coordinate or size equals.
#define CW_USEDEFAULT ((int)0x80000000)

#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
// Carries a virtual key code, while WM_CHAR carries a character, which TranslateMessage makes from
// key messages.
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_TIMER 0x0113

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Letters and digits need no names here: their virtual key codes are the ASCII codes of '0' to '9'
// and 'A' to 'Z'.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
// The same number as IDI_APPLICATION; only the call it is passed to, LoadCursorA or LoadIconA,
// tells them apart.
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// ---- GDI constants -----------------------------------------------------------------------------

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2

#define FW_NORMAL 400
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134
#define OUT_DEFAULT_PRECIS 0
#define OUT_RASTER_PRECIS 6
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define PROOF_QUALITY 2

#define OPAQUE 2
#define TRANSPARENT 1

// ---- Sound constants ---------------------------------------------------------------------------

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
// The sound argument is then the sound's bytes, not a name. With SND_ASYNC they must stay valid
// while it plays.
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
// Contains the SND_MEMORY bit, so a test for SND_MEMORY alone is also true for a resource; compare
// with the whole value first.
#define SND_RESOURCE 0x00040004L

// ---- Entry point, provided by the game; each host's main() calls it ----------------------------

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);

// ---- Kernel ------------------------------------------------------------------------------------

DWORD WINAPI GetTickCount();
void WINAPI Sleep(DWORD milliseconds);
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);

// ---- Window manager ----------------------------------------------------------------------------

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
// Queues the message and returns, whereas SendMessageA returns only once the window procedure has
// handled it.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Returns at once when nothing is waiting, unlike GetMessage, so a game loop can go on drawing.
// Filters of 0 and 0 let every message through.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL WINAPI GetClientRect(HWND window, RECT* rect);
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);
// The top bit means the key is down now, so the SHORT is negative then.
SHORT WINAPI GetAsyncKeyState(int virtualKey);
int WINAPI ShowCursor(BOOL show);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);

// ---- GDI ---------------------------------------------------------------------------------------

HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName);
HGDIOBJ WINAPI GetStockObject(int index);
// Returns the object it replaces. Win32 callers select that one back before deleting their own,
// since an object still selected must not be deleted.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
int WINAPI SetBkMode(HDC dc, int mode);
// Counts bytes, not characters: two Chinese characters in GB2312 are 4.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int byteCount);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, POINT* previous);
// In Win32 the end point itself is not drawn, but becomes the current position for the next line.
BOOL WINAPI LineTo(HDC dc, int x, int y);
BOOL WINAPI GdiFlush();

// ---- Multimedia sound --------------------------------------------------------------------------

BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);
