// Text output for the software GDI: glyph layout, cell backgrounds, glyph blending, and a cache
// of finished texts, so that a text drawn unchanged every frame is copied instead of blended.
#pragma once

#include "platform/gdi/font_freetype.h"
#include "platform/gdi/gdi_raster.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace gdi {

struct TextColours {
    uint32_t foreground; // 0x00RRGGBB
    uint32_t background; // 0x00RRGGBB, the cells' colour when opaque
    bool opaque;         // false: no cells, the glyphs are blended over what is there
};

// Called by TextOutA: the characters codes (decoded from bytes, which must not be empty) in font
// with the pen starting at x and the cells' top at y. Opaque cells are all filled before any
// glyph is blended, so a glyph reaching into its neighbour's cell is not cut off by it.
void DrawText(const Canvas& canvas, long long x, long long y, SizedFont* font,
              std::string_view bytes, const std::vector<uint32_t>& codes,
              const TextColours& colours);

// Called by TextOutA before it decodes the text: draws it as DrawText would if it is kept
// finished, and returns whether it was.
bool DrawKeptText(const Canvas& canvas, long long x, long long y, const SizedFont* font,
                  std::string_view bytes, const TextColours& colours);

// Tests: how many finished texts the cache holds and the bytes they take, and a way to empty
// it.
struct TextRunCacheUse {
    int runs;
    long long bytes;
};
TextRunCacheUse TextRunCacheInUse();
void ForgetTextRuns();

// The cache's bounds. A text whose cells cover more than maxTextRunCells pixels is always drawn
// afresh; the end screens' biggest caption covers about 40 000.
constexpr int maxTextRuns = 64;
constexpr long long maxTextRunBytes = 4 << 20;
constexpr long long maxTextRunCells = 1 << 17;

} // namespace gdi
