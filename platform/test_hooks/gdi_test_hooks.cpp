// The tests' hooks into the software GDI (platform/test_hooks.h), built into the test programs
// only: its pixels and live objects, a fresh start, fonts as if none were installed, a text's box.
#include "platform/test_hooks.h"

#include "platform/gdi/gdi_state.h"
#include "platform/gdi/text_gbk.h"

#include <cstring>

namespace standin {

uint32_t* Framebuffer() {
    return gdi::framebuffer;
}

int LiveObjectCount() {
    return gdi::Table().live;
}

void ResetGdi() {
    gdi::Objects& objects = gdi::Table();
    for (gdi::Object& object : objects.slots) {
        if (object.live) {
            gdi::Release(object);
        }
    }
    for (int& sequence : objects.sequence) {
        sequence = 0;
    }
    gdi::surface = gdi::Surface{};
    std::memset(gdi::framebuffer, 0, sizeof gdi::framebuffer);
    gdi::ResetPicture();
}

void DisableFontsForTest(bool disabled) {
    gdi::DisableFontsForTest(disabled);
}

bool TextCellBox(int x, int y, const char* text, int byteCount, RECT* box) {
    gdi::Object* font = gdi::Find(gdi::surface.font);
    if (font == nullptr || text == nullptr || byteCount < 0) {
        return false;
    }
    gdi::SizedFont* sized = gdi::SizedFontOf(*font);
    std::vector<uint32_t> codes;
    gdi::DecodeGbk(text, byteCount, &codes);
    long long width = 0;
    for (uint32_t code : codes) {
        width += gdi::GlyphOf(sized, code).advance;
    }
    *box = RECT{x, y, static_cast<LONG>(x + width), y + gdi::CellHeight(sized)};
    return true;
}

} // namespace standin
