// Text output for the software GDI: a run of characters laid out glyph by glyph, its cells
// filled, then its glyphs blended in order over whatever lies under them.
#include "platform/gdi/text_runs.h"

#include <algorithm>

namespace gdi {

RowSpan DrawText(const Canvas& canvas, long long x, long long y, SizedFont* font,
                 const std::vector<uint32_t>& codes, const TextColours& colours) {
    std::vector<const Glyph*> glyphs;
    long long width = 0;
    for (uint32_t code : codes) {
        glyphs.push_back(&GlyphOf(font, code));
        width += glyphs.back()->advance;
    }
    RowSpan rows{y, y + CellHeight(font)};
    if (colours.opaque) {
        FillBox(canvas, x, y, x + width, rows.bottom, colours.background);
    }
    if (!HasGlyphs(font)) {
        return rows;
    }
    // The table of the last colours drawn: the score line's four texts, one after another, share
    // theirs. It starts out right for black on black.
    static BlendTable blend;
    if (blend.foreground != colours.foreground || blend.background != colours.background) {
        PrepareBlendTable(&blend, colours.foreground, colours.background);
    }
    long long penX = x;
    long long baseline = y + Ascent(font);
    for (const Glyph* glyph : glyphs) {
        if (glyph->width > 0 && penX + glyph->left < canvas.width &&
            penX + glyph->left + glyph->width > 0) {
            BlendCoverage(canvas, penX + glyph->left, baseline - glyph->top, glyph->coverage.data(),
                          glyph->width, glyph->height, glyph->width, blend);
            rows.top = std::min(rows.top, baseline - glyph->top);
            rows.bottom = std::max(rows.bottom, baseline - glyph->top + glyph->height);
        }
        penX += glyph->advance;
    }
    return rows;
}

} // namespace gdi
