// The page as the font table's glyph source: it draws the game's characters in the faces the
// table was made from (subset into the site's fonts/), at the height asked, and hands back each
// glyph's metrics and coverage mask, which the program blends as it blends its table's.
#include "platform/web/glyphs_web.h"

#include "platform/gdi/font_table.h"

#include <emscripten.h>

namespace {

// The face's cell height and ascent at a CreateFontA height into metrics[0..1]; 0 when the page
// has no such face.
EM_JS(int, PageOpenFace, (const char* family, int height, int* metrics),
      { return Module.page.glyphs.open(UTF8ToString(family), height, HEAP32, metrics >> 2); });
// One glyph: advance, left, top, width and height into metrics[0..4]; its mask waits in the page.
EM_JS(void, PageDrawGlyph, (const char* family, int height, int codePoint, int* metrics), {
    HEAP32.set(Module.page.glyphs.draw(UTF8ToString(family), height, codePoint), metrics >> 2);
});
// The mask of the glyph drawn last, width x height bytes, rows top-down.
EM_JS(void, PageTakeGlyphMask, (void* into), { HEAPU8.set(Module.page.glyphs.mask, into); });

bool Open(const char* family, int height, int* cellHeight, int* ascent) {
    int metrics[2] = {0, 0};
    if (PageOpenFace(family, height, metrics) == 0) {
        return false;
    }
    *cellHeight = metrics[0];
    *ascent = metrics[1];
    return true;
}

void Draw(const char* family, int height, uint32_t codePoint, gdi::Glyph* glyph) {
    int metrics[5] = {0, 0, 0, 0, 0};
    PageDrawGlyph(family, height, static_cast<int>(codePoint), metrics);
    glyph->advance = metrics[0];
    glyph->left = metrics[1];
    glyph->top = metrics[2];
    glyph->width = metrics[3];
    glyph->height = metrics[4];
    glyph->coverage.resize(static_cast<size_t>(glyph->width) * glyph->height);
    if (!glyph->coverage.empty()) {
        PageTakeGlyphMask(glyph->coverage.data());
    }
}

const gdi::GlyphSource pageGlyphs{Open, Draw};

} // namespace

void webhost::UsePageGlyphs() {
    gdi::SetGlyphSource(&pageGlyphs);
}
