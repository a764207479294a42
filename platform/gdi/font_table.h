// The layout of a font table: every glyph the game draws, rendered ahead of time by the native
// font code, for hosts without font files (the browser). font_table.cpp serves font_freetype.h's
// calls from it; the generated source that defines these arrays comes from make_font_table.
#pragma once

#include "platform/gdi/font_freetype.h"

#include <cstdint>

namespace gdi {

// Glyphs for a picture drawn at another scale (the window's own pixels), at every height: the
// table serves the field only, since it holds just the characters the field draws at each of
// its heights. The host draws them in the face the table was made from (the browser: the page,
// with those faces subset to the game's characters). Without a source, a picture's texts have
// cells only.
struct GlyphSource {
    // The face's cell height and ascent at a CreateFontA height; false when it cannot draw it.
    bool (*open)(const char* family, int height, int* cellHeight, int* ascent);
    // One glyph of that face at that height.
    void (*glyph)(const char* family, int height, uint32_t codePoint, Glyph* glyph);
};
// Called by the host once at start, before the program draws.
void SetGlyphSource(const GlyphSource* source);

// One face at one CreateFontA height, with the metrics the native fonts gave it.
struct TableFont {
    const char* gbkFace; // as the program names it
    int height;          // as CreateFontA takes it
    int cellHeight;
    int ascent;
    bool hasGlyphs;
    const char* family; // what the face resolved to where the table was made
    int firstGlyph;     // into tableGlyphs, sorted by code point
    int glyphCount;
};

struct TableGlyph {
    uint32_t codePoint;
    int16_t advance;
    int16_t left;
    int16_t top;
    uint16_t width;
    uint16_t height;
    uint32_t coverage; // offset into tableCoverage of width * height bytes, rows top-down
};

extern const TableFont tableFonts[];
extern const int tableFontCount;
extern const TableGlyph tableGlyphs[];
extern const uint8_t tableCoverage[];

} // namespace gdi
