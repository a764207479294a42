// The layout of a font table: every glyph the game draws, rendered ahead of time by the native
// font code, for hosts without font files (the browser). font_table.cpp serves font_freetype.h's
// calls from it; the generated source that defines these arrays comes from make_font_table.
#pragma once

#include <cstdint>

namespace gdi {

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
