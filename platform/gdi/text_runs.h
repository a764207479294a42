// Text output for the software GDI: glyph layout, cell backgrounds and glyph blending.
#pragma once

#include "platform/gdi/font_freetype.h"
#include "platform/gdi/gdi_raster.h"

#include <cstdint>
#include <vector>

namespace gdi {

// Rows [top, bottom) of the canvas, unclipped.
struct RowSpan {
    long long top;
    long long bottom;
};

struct TextColours {
    uint32_t foreground; // 0x00RRGGBB
    uint32_t background; // 0x00RRGGBB, the cells' colour when opaque
    bool opaque;         // false: no cells, the glyphs are blended over what is there
};

// Called by TextOutA: the characters codes (decoded from its bytes) in font with the pen
// starting at x and the cells' top at y. Opaque cells are all filled before any glyph is
// blended, so a glyph reaching into its neighbour's cell is not cut off by it. Returns the rows
// drawn on: the cells' and every glyph's, which may reach above or below the cells.
RowSpan DrawText(const Canvas& canvas, long long x, long long y, SizedFont* font,
                 const std::vector<uint32_t>& codes, const TextColours& colours);

// Called by TextOutA for a picture at another scale: the same text laid out in the field's font
// (fieldFont: its cells and each character's place in the field), on the picture: the cells at
// their scaled places, each glyph drawn in pictureFont, the font at the picture's scale, from its
// character's scaled place. Widths so stay those of the field, scaled, whatever rounding each
// size's advances have. Returns the picture's rows drawn on.
RowSpan DrawScaledText(const Canvas& canvas, const FieldToPicture& map, long long x, long long y,
                       SizedFont* fieldFont, SizedFont* pictureFont,
                       const std::vector<uint32_t>& codes, const TextColours& colours);

} // namespace gdi
