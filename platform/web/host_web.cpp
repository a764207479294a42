// The browser host: the clock, waiting that hands control back to the browser, the keyboard and
// presentation into the page's canvas. The page's script (page/page.js, the vodHost object) does
// the browser's side of each call.
#include "platform/host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <iconv.h>
#include <vector>

namespace {

// Input events as the page queues them: kind in the high byte, the virtual key below.
constexpr int inputKeyDown = 1;
constexpr int inputKeyRepeat = 2;
constexpr int inputKeyUp = 3;
constexpr int inputClose = 4;

// A wait that has not handed control back for this long does so again: long enough that a play
// frame (15 ms) gives the browser its turn once, right after it is drawn, and so ends on time;
// short enough that the title's 50 ms frames and other long waits keep the page responsive.
constexpr double yieldAgainAfterMs = 16;

bool windowOpen = false;
// A release held back for the next HostPoll, -1 when none; see HostPoll.
int heldBackInput = -1;
double lastYield = 0;
// The framebuffer as the canvas takes it: bytes R, G, B, A.
uint32_t rgba[standin::framebufferWidth * standin::framebufferHeight];

EM_JS(double, PageNow, (), { return performance.now(); });
EM_JS(double, PageEpochNow, (), { return performance.timeOrigin + performance.now(); });
EM_JS(void, PageOpen, (const char* caption), { vodHost.open(UTF8ToString(caption)); });
EM_JS(void, PageClose, (), { vodHost.close(); });
EM_JS(void, PageSleeping, (), { vodHost.sleeping(); });
EM_JS(int, PageNextInput, (), { return vodHost.nextInput(); });
EM_JS(void, PagePresent, (const void* pixels, int width, int height),
      { vodHost.present(HEAPU8, pixels, width, height); });
EM_JS(void, PageShowCursor, (int visible), { vodHost.showCursor(visible != 0); });
EM_JS(void, PageSetImage,
      (int isCursor, const void* argb, int width, int height, int hotX, int hotY),
      { vodHost.setImage(isCursor != 0, HEAPU32, argb >> 2, width, height, hotX, hotY); });

// The caption is GBK, the page's title Unicode.
std::string Utf8OfGbk(const char* text) {
    std::string in = text;
    std::string out(in.size() * 3 + 1, '\0');
    iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return in;
    }
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1)) {
        return in;
    }
    out.resize(out.size() - outLeft);
    return out;
}

void Present(const standin::Picture& picture) {
    if (!windowOpen) {
        return;
    }
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = picture.pixels + static_cast<size_t>(y) * picture.pitch;
        uint32_t* out = rgba + static_cast<size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) {
            // 0x00RRGGBB to the bytes R, G, B, 255 of a little-endian word.
            uint32_t pixel = row[x];
            out[x] = 0xFF000000u | (pixel & 0x00FF00u) | ((pixel >> 16) & 0xFFu) |
                     ((pixel & 0xFFu) << 16);
        }
    }
    PagePresent(rgba, picture.width, picture.height);
}

// Returns to the browser's event loop and resumes on its next turn, so that it can show the
// canvas and deliver input.
void Yield() {
    emscripten_sleep(0);
    lastYield = PageNow();
}

} // namespace

// Called by the window manager and the trace whenever they need the time.
DWORD HostNow() {
    return static_cast<DWORD>(PageNow());
}

// The page's clock since the epoch, in 32 bits: the program seeds its random generator with it,
// so it must differ from run to run.
DWORD HostTickCount() {
    return static_cast<DWORD>(static_cast<uint64_t>(std::floor(PageEpochNow())));
}

// The program busy-waits on the clock between frames. A browser shows nothing and delivers no
// input while a script runs, so the browser gets its turn with the finished frame presented.
void HostWaitOnClock(bool startOfWait) {
    if (startOfWait) {
        Yield();
    } else if (PageNow() - lastYield >= yieldAgainAfterMs) {
        Yield();
    }
}

// Only the end screens sleep: the page tells a finished game from a run left early by it.
void HostSleep(DWORD milliseconds) {
    PageSleeping();
    emscripten_sleep(milliseconds);
    lastYield = PageNow();
}

// Called by CreateWindowExA, once per run: the page's canvas is the window.
bool HostOpenWindow(const char* caption, int, int, int, int, std::string* why) {
    if (windowOpen) {
        *why = "the window is already open";
        return false;
    }
    windowOpen = true;
    PageOpen(Utf8OfGbk(caption).c_str());
    return true;
}

void HostCloseWindow() {
    windowOpen = false;
    PageClose();
}

// Called by PeekMessageA and GetAsyncKeyState: the input the page queued since the last call.
// The title reads the Enter key's state once a frame, and a quick tap can go down and up within
// one frame's wait: a key that went down in this call is released only in the next one (and
// what came after the release waits with it), so that every press is seen down at least once.
void HostPoll() {
    std::vector<int> wentDown;
    for (;;) {
        int input = heldBackInput >= 0 ? heldBackInput : PageNextInput();
        heldBackInput = -1;
        if (input < 0) {
            return;
        }
        int virtualKey = input & 0xFF;
        switch (input >> 8) {
        case inputKeyDown:
            standin::KeyDown(virtualKey, false);
            wentDown.push_back(virtualKey);
            break;
        case inputKeyRepeat:
            standin::KeyDown(virtualKey, true);
            break;
        case inputKeyUp:
            if (std::find(wentDown.begin(), wentDown.end(), virtualKey) != wentDown.end()) {
                heldBackInput = input;
                return;
            }
            standin::KeyUp(virtualKey);
            break;
        case inputClose:
            standin::RequestClose();
            break;
        default:
            break;
        }
    }
}

// Called where the program shows its picture: the canvas takes it whole whenever it changed.
void HostPresent(const standin::Picture& picture, std::span<const standin::RowBand> changed) {
    if (!changed.empty()) {
        Present(picture);
    }
}

// Called by ShowCursor when the cursor's visibility changes (hidden at the start of play).
void HostShowCursor(bool visible) {
    PageShowCursor(visible ? 1 : 0);
}

// Called by CreateWindowExA with the class's icon: the page's icon.
void HostSetIcon(const standin::CursorImage* icon) {
    if (icon != nullptr && !icon->argb.empty()) {
        PageSetImage(0, icon->argb.data(), icon->width, icon->height, 0, 0);
    }
}

// Called by CreateWindowExA with the class's cursor: the canvas's cursor.
void HostSetCursor(const standin::CursorImage* cursor) {
    if (cursor != nullptr && !cursor->argb.empty()) {
        PageSetImage(1, cursor->argb.data(), cursor->width, cursor->height, cursor->hotX,
                     cursor->hotY);
    }
}
