// The browser host's window: the page's canvas, its caption as the page's title, its icon and
// cursor, its place in the page, and presenting into it.
#include "platform/controls/pause.h"
#include "platform/gdi/text_gbk.h"
#include "platform/host.h"
#include "platform/web/canvas_web.h"
#include "platform/web/glyphs_web.h"
#include "platform/web/host_web.h"
#include "platform/web/run_record_web.h"

#include <emscripten.h>

namespace {

bool windowOpen = false;

EM_JS(void, PageOpen, (const char* caption), { Module.page.open(UTF8ToString(caption), Module); });
EM_JS(int, PageAreaWidth, (), { return Module.page.areaWidth(); });
EM_JS(int, PageAreaHeight, (), { return Module.page.areaHeight(); });
EM_JS(void, PageShowCursor, (int visible), { Module.page.showCursor(visible); });
EM_JS(void, PageSetImage,
      (int isCursor, const void* argb, int width, int height, int hotX, int hotY),
      { Module.page.setImage(isCursor, HEAPU32, argb >> 2, width, height, hotX, hotY); });

} // namespace

bool webhost::WindowOpen() {
    return windowOpen;
}

// The page's room for the field changed (js/layout.js, on a resize or rotation): in device
// pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void vod_lay_out(int areaWidth, int areaHeight) {
    webhost::LayOut(areaWidth, areaHeight);
}

// Called by CreateWindowExA, once per run: the page's canvas is the window.
bool HostOpenWindow(const char* caption, int, int, int, int, std::string* why) {
    webhost::NoteHostCall();
    if (windowOpen) {
        *why = "the window is already open";
        return false;
    }
    windowOpen = true;
    controls::ResetPause();
    // The caption is GBK, the page's title Unicode.
    PageOpen(gdi::GbkToUtf8(caption, gdi::InvalidGbk::shownAsQuestionMark).c_str());
    webhost::WatchRun();
    webhost::UsePageGlyphs();
    webhost::LayOut(PageAreaWidth(), PageAreaHeight());
    webhost::ShowControlsState();
    return true;
}

void HostCloseWindow() {
    webhost::NoteHostCall();
    windowOpen = false;
    webhost::HideSign();
}

// Called where the program shows its picture: the rows that changed go to the canvas, and the
// sign over it changes where the wanted one did (a brief sign's time is up). A replay out of sync
// shows nothing more: the canvas keeps the picture of where it went out of sync.
void HostPresent(const standin::Picture& picture, std::span<const standin::RowBand> changed) {
    webhost::NoteHostCall();
    if (!windowOpen || webhost::ReplayOutOfSync()) {
        return;
    }
    if (!changed.empty()) {
        webhost::Show(picture, changed);
    }
    webhost::ShowSign();
}

// Called by ShowCursor when the cursor's visibility changes: hidden at the start of play.
void HostShowCursor(bool visible) {
    webhost::NoteHostCall();
    if (!visible) {
        webhost::PlayStarts();
    }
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
