// Text output for the software GDI: a run of characters laid out glyph by glyph, its cells
// filled, then its glyphs blended in order over whatever lies under them.
#include "platform/gdi/text_runs.h"

#include <algorithm>

namespace gdi {

namespace {

// The table of the last colours drawn, one for text at the field's own contrast and one for the
// small text of a picture below the field's size: the score line's four texts, one after
// another, share theirs, and each of them is drawn twice there, in the field and in the picture.
const BlendTable& BlendFor(const TextColours& colours, double contrast = 1) {
    static BlendTable tables[2];
    static bool prepared[2] = {false, false};
    int slot = contrast == 1 ? 0 : 1;
    BlendTable& blend = tables[slot];
    if (!prepared[slot] || blend.foreground != colours.foreground ||
        blend.background != colours.background || blend.contrast != contrast) {
        PrepareBlendTable(&blend, colours.foreground, colours.background, contrast);
        prepared[slot] = true;
    }
    return blend;
}

// Text drawn smaller than at the field's own size has strokes thinner than a pixel, which
// anti-aliasing leaves grey: on a picture below the field's size its glyphs get contrast.
constexpr double smallTextContrast = 1.8;

// Blends one glyph with its pen at penX on the baseline, and widens rows to what it covers.
void BlendGlyph(const Canvas& canvas, const Glyph& glyph, long long penX, long long baseline,
                const BlendTable& blend, RowSpan* rows) {
    if (glyph.width > 0 && penX + glyph.left < canvas.width &&
        penX + glyph.left + glyph.width > 0) {
        BlendCoverage(canvas, penX + glyph.left, baseline - glyph.top, glyph.coverage.data(),
                      glyph.width, glyph.height, glyph.width, blend);
        rows->top = std::min(rows->top, baseline - glyph.top);
        rows->bottom = std::max(rows->bottom, baseline - glyph.top + glyph.height);
    }
}

} // namespace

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
    const BlendTable& blend = BlendFor(colours);
    long long penX = x;
    long long baseline = y + Ascent(font);
    for (const Glyph* glyph : glyphs) {
        BlendGlyph(canvas, *glyph, penX, baseline, blend, &rows);
        penX += glyph->advance;
    }
    return rows;
}

RowSpan DrawScaledText(const Canvas& canvas, const FieldToPicture& map, long long x, long long y,
                       SizedFont* fieldFont, SizedFont* pictureFont,
                       const std::vector<uint32_t>& codes, const TextColours& colours) {
    long long width = 0;
    for (uint32_t code : codes) {
        width += GlyphOf(fieldFont, code).advance;
    }
    // The cells keep a pixel however small the picture.
    PictureSpan cellRows = map.Rows(y, y + CellHeight(fieldFont));
    long long top = cellRows.first;
    RowSpan rows{top, cellRows.end};
    if (colours.opaque) {
        PictureSpan cellColumns = map.Columns(x, x + width);
        FillBox(canvas, cellColumns.first, top, cellColumns.end, rows.bottom, colours.background);
    }
    if (!HasGlyphs(pictureFont)) {
        return rows;
    }
    const BlendTable& blend = BlendFor(colours, map.height < 600 ? smallTextContrast : 1);
    long long fieldX = x;
    long long baseline = top + Ascent(pictureFont);
    for (uint32_t code : codes) {
        BlendGlyph(canvas, GlyphOf(pictureFont, code), map.X(fieldX), baseline, blend, &rows);
        fieldX += GlyphOf(fieldFont, code).advance;
    }
    return rows;
}

} // namespace gdi
