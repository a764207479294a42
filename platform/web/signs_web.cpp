// The browser host's signs: the sign wanted now (paused, muted...) goes to the page, which draws it
// over the canvas, never into the picture, in the game's Kai face where platform/controls/signs.h
// lays its box out on the canvas's pixels.
#include "platform/controls/signs.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/text_gbk.h"
#include "platform/web/canvas_web.h"
#include "platform/web/host_web.h"

#include <emscripten.h>

#include <cstring>
#include <string>

namespace {

// The sign's text measured in the page's face for family at a CreateFontA height: its width and
// the face's cell height, in pixels, into metrics[0..1].
EM_JS(void, PageMeasureSign, (const char* text, const char* family, int height, int* metrics), {
    HEAP32.set(Module.page.sign.measure(UTF8ToString(text), UTF8ToString(family), height),
               metrics >> 2);
});
// box: left, top, width, height, rim, text left, text top, on the canvas's pixels; colours
// 0x00RRGGBB.
EM_JS(void, PageShowSign,
      (const char* text, const char* family, int height, const int* box, int ground, int rim,
       int ink),
      {
          Module.page.sign.show(UTF8ToString(text), UTF8ToString(family), height,
                                HEAP32.subarray(box >> 2, (box >> 2) + 7), ground, rim, ink);
      });
EM_JS(void, PageHideSign, (), { Module.page.sign.hide(); });

// What the page shows: the sign's text and the canvas size it was laid out for.
std::u32string shownText;
int shownWidth = 0;
int shownHeight = 0;

std::string Utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        gdi::AppendUtf8(c, &out);
    }
    return out;
}

// The family the game's Kai face resolved to where the glyph table was made, whose subset the
// page carries; empty when the table has none.
const char* SignFamily() {
    for (int i = 0; i < gdi::tableFontCount; ++i) {
        if (std::strcmp(gdi::tableFonts[i].gbkFace, controls::signFaceGbk) == 0) {
            return gdi::tableFonts[i].family;
        }
    }
    return "";
}

} // namespace

void webhost::ShowSign() {
    std::u32string_view wanted = controls::WantedSign();
    int width = 0;
    int height = 0;
    CanvasSize(&width, &height);
    if (wanted == shownText && width == shownWidth && height == shownHeight) {
        return;
    }
    shownText = wanted;
    shownWidth = width;
    shownHeight = height;
    if (wanted.empty() || width == 0) {
        PageHideSign();
        return;
    }
    std::string text = Utf8(wanted);
    const char* family = SignFamily();
    int fontHeight = controls::SignFontHeight(height);
    int metrics[2] = {0, 0};
    PageMeasureSign(text.c_str(), family, fontHeight, metrics);
    controls::SignBox box = controls::LayOutSign(metrics[0], metrics[1], width, height);
    const int place[7] = {box.left, box.top,      box.width,  box.height,
                          box.rim,  box.textLeft, box.textTop};
    PageShowSign(text.c_str(), family, fontHeight, place, static_cast<int>(controls::signGround),
                 static_cast<int>(controls::signRim), static_cast<int>(controls::signInk));
}

void webhost::HideSign() {
    controls::ClearSigns();
    shownText.clear();
    PageHideSign();
}
