// Text output for the software GDI. vod draws the same few texts in the same colours frame after
// frame (the title's twelve, the score line between changes), and blending their glyphs is
// nearly all a frame's work; so a text drawn on opaque cells is kept once finished.
//
// What is kept is exact: inside its cells a text's pixels depend on nothing but the text, the
// font and the two colours, since the cells are filled before any glyph is blended. What lies
// outside the cells (descenders below the cell, a glyph reaching past the first or last cell)
// is blended over whatever is there, so those parts of the masks are kept and blended afresh
// each time, in the same glyph order.
#include "platform/gdi/text_runs.h"

#include <algorithm>
#include <string>

namespace gdi {
namespace {

// The blend tables of the last few colour pairs: the title alone draws in seven.
const BlendTable& BlendTableFor(uint32_t foreground, uint32_t background) {
    struct Slot {
        bool ready = false;
        BlendTable table;
    };
    static Slot slots[8];
    static int next = 0;
    for (const Slot& slot : slots) {
        if (slot.ready && slot.table.foreground == foreground &&
            slot.table.background == background) {
            return slot.table;
        }
    }
    Slot& slot = slots[next];
    next = (next + 1) % 8;
    PrepareBlendTable(&slot.table, foreground, background);
    slot.ready = true;
    return slot.table;
}

// A part of a glyph's mask outside its text's cells, placed relative to the cells' top-left.
struct MaskPart {
    long long x;
    long long y;
    const uint8_t* coverage;
    int width;
    int height;
    int pitch;
};

// A finished text. Each row of its cells is kept as the span from its first to its last pixel
// that is not the background: the title's big glyphs leave two thirds of their cells bare.
struct TextRun {
    bool live = false;
    uint64_t hash = 0;
    const SizedFont* font = nullptr;
    uint32_t foreground = 0;
    uint32_t background = 0;
    std::string bytes;
    int width = 0; // the cells
    int height = 0;
    std::vector<MarginedRow> rows;
    std::vector<uint32_t> given; // the rows' spans, one after another
    std::vector<MaskPart> outside;
    long long size = 0; // bytes held, for the cache's bound
    uint64_t lastUse = 0;
};

struct TextRunCache {
    std::vector<TextRun> runs; // at most maxTextRuns, never reallocated once full
    long long bytes = 0;
    uint64_t clock = 0;
    int fontGeneration = -1;
};

TextRunCache& Cache() {
    static TextRunCache cache;
    return cache;
}

uint64_t HashOf(const SizedFont* font, std::string_view bytes, uint32_t foreground,
                uint32_t background) {
    uint64_t hash = 0xCBF29CE484222325ULL; // FNV-1a
    auto mix = [&hash](uint64_t value) {
        hash ^= value;
        hash *= 0x100000001B3ULL;
    };
    for (char c : bytes) {
        mix(static_cast<unsigned char>(c));
    }
    mix(reinterpret_cast<uintptr_t>(font));
    mix((static_cast<uint64_t>(foreground) << 32) | background);
    return hash;
}

// The storage goes with the run, so that the cache never holds more than its bound.
void Evict(TextRunCache& cache, TextRun& run) {
    cache.bytes -= run.size;
    run.live = false;
    run.size = 0;
    std::vector<MarginedRow>().swap(run.rows);
    std::vector<uint32_t>().swap(run.given);
    std::vector<MaskPart>().swap(run.outside);
}

// Where a new run of the given size goes, after making room for it; the least recently drawn
// runs go first.
TextRun& MakeRoom(TextRunCache& cache, long long size) {
    auto leastRecent = [&cache]() -> TextRun& {
        TextRun* oldest = nullptr;
        for (TextRun& run : cache.runs) {
            if (run.live && (oldest == nullptr || run.lastUse < oldest->lastUse)) {
                oldest = &run;
            }
        }
        return *oldest; // only asked for while some run is live
    };
    while (cache.bytes + size > maxTextRunBytes) {
        Evict(cache, leastRecent());
    }
    for (TextRun& run : cache.runs) {
        if (!run.live) {
            return run;
        }
    }
    if (cache.runs.size() < static_cast<size_t>(maxTextRuns)) {
        cache.runs.reserve(maxTextRuns);
        return cache.runs.emplace_back();
    }
    TextRun& oldest = leastRecent();
    Evict(cache, oldest);
    return oldest;
}

TextRun* FindRun(TextRunCache& cache, uint64_t hash, const SizedFont* font, std::string_view bytes,
                 const TextColours& colours) {
    for (TextRun& run : cache.runs) {
        if (run.live && run.hash == hash && run.font == font &&
            run.foreground == colours.foreground && run.background == colours.background &&
            run.bytes == bytes) {
            return &run;
        }
    }
    return nullptr;
}

TextRunCache& CurrentCache() {
    TextRunCache& cache = Cache();
    if (cache.fontGeneration != FontGeneration()) {
        ForgetTextRuns(); // the glyphs the runs point into belong to forgotten fonts
        cache.fontGeneration = FontGeneration();
    }
    return cache;
}

struct Layout {
    std::vector<const Glyph*> glyphs;
    long long width = 0;
};

void LayOut(SizedFont* font, const std::vector<uint32_t>& codes, Layout* layout) {
    layout->glyphs.clear();
    layout->width = 0;
    for (uint32_t code : codes) {
        const Glyph& glyph = GlyphOf(font, code);
        layout->glyphs.push_back(&glyph);
        layout->width += glyph.advance;
    }
}

// Blends every glyph at its place, the pen starting at x with the cells' top at y.
void BlendGlyphs(const Canvas& canvas, long long x, long long y, const SizedFont* font,
                 const Layout& layout, const BlendTable& colours) {
    long long penX = x;
    long long baseline = y + Ascent(font);
    for (const Glyph* glyph : layout.glyphs) {
        if (glyph->width > 0 && penX + glyph->left < canvas.width &&
            penX + glyph->left + glyph->width > 0) {
            BlendCoverage(canvas, penX + glyph->left, baseline - glyph->top, glyph->coverage.data(),
                          glyph->width, glyph->height, glyph->width, colours);
        }
        penX += glyph->advance;
    }
}

// The parts of a glyph's mask (at x, y relative to the cells) outside cells of width by height.
void AddOutsideParts(const Glyph& glyph, long long x, long long y, int width, int height,
                     std::vector<MaskPart>* parts) {
    long long right = x + glyph.width;
    long long bottom = y + glyph.height;
    auto add = [&](long long partX, long long partY, long long partRight, long long partBottom) {
        if (partX < partRight && partY < partBottom) {
            const uint8_t* coverage =
                glyph.coverage.data() + (partY - y) * glyph.width + (partX - x);
            parts->push_back(MaskPart{partX, partY, coverage, static_cast<int>(partRight - partX),
                                      static_cast<int>(partBottom - partY), glyph.width});
        }
    };
    long long middleTop = std::max<long long>(y, 0);
    long long middleBottom = std::min<long long>(bottom, height);
    add(x, y, right, std::min<long long>(bottom, 0));                   // above the cells
    add(x, std::max<long long>(y, height), right, bottom);              // below them
    add(x, middleTop, std::min<long long>(right, 0), middleBottom);     // left of the first cell
    add(std::max<long long>(x, width), middleTop, right, middleBottom); // right of the last
}

// Finishes the text's cells: drawn in full into cells (width by height, reused between texts),
// then kept as the rows' spans.
void Finish(TextRun* run, const SizedFont* font, const Layout& layout, const BlendTable& colours,
            std::vector<uint32_t>* cells) {
    cells->assign(static_cast<size_t>(run->width) * run->height, run->background);
    BlendGlyphs(Canvas{cells->data(), run->width, run->height}, 0, 0, font, layout, colours);
    run->rows.resize(static_cast<size_t>(run->height));
    run->given.clear();
    std::vector<size_t> starts(run->rows.size());
    for (int y = 0; y < run->height; ++y) {
        const uint32_t* row = cells->data() + static_cast<size_t>(y) * run->width;
        auto isInk = [run](uint32_t pixel) { return pixel != run->background; };
        const uint32_t* first = std::find_if(row, row + run->width, isInk);
        const uint32_t* last = first;
        for (const uint32_t* p = first; p < row + run->width; ++p) {
            last = isInk(*p) ? p + 1 : last;
        }
        MarginedRow& kept = run->rows[static_cast<size_t>(y)];
        kept.from = static_cast<int>(first - row);
        kept.to = static_cast<int>(last - row);
        starts[static_cast<size_t>(y)] = run->given.size();
        run->given.insert(run->given.end(), first, last);
    }
    for (size_t y = 0; y < run->rows.size(); ++y) { // the spans stay where they are from here on
        run->rows[y].pixels = run->given.data() + starts[y];
    }
    run->outside.clear();
    long long penX = 0;
    for (const Glyph* glyph : layout.glyphs) {
        if (glyph->width > 0 && glyph->height > 0) {
            AddOutsideParts(*glyph, penX + glyph->left, Ascent(font) - glyph->top, run->width,
                            run->height, &run->outside);
        }
        penX += glyph->advance;
    }
    run->size = static_cast<long long>(run->rows.size() * sizeof(MarginedRow) +
                                       run->given.size() * sizeof(uint32_t) +
                                       run->outside.size() * sizeof(MaskPart) + run->bytes.size());
}

void DrawRun(const Canvas& canvas, long long x, long long y, const TextRun& run) {
    DrawMarginedBox(canvas, x, y, run.rows.data(), run.width, run.height, run.background);
    if (run.outside.empty()) {
        return;
    }
    const BlendTable& colours = BlendTableFor(run.foreground, run.background);
    for (const MaskPart& part : run.outside) {
        BlendCoverage(canvas, x + part.x, y + part.y, part.coverage, part.width, part.height,
                      part.pitch, colours);
    }
}

bool DrawIfKept(TextRunCache& cache, const Canvas& canvas, long long x, long long y, uint64_t hash,
                const SizedFont* font, std::string_view bytes, const TextColours& colours) {
    TextRun* run = FindRun(cache, hash, font, bytes, colours);
    if (run == nullptr) {
        return false;
    }
    run->lastUse = ++cache.clock;
    DrawRun(canvas, x, y, *run);
    return true;
}

} // namespace

bool DrawKeptText(const Canvas& canvas, long long x, long long y, const SizedFont* font,
                  std::string_view bytes, const TextColours& colours) {
    if (!colours.opaque || !HasGlyphs(font)) {
        return false;
    }
    return DrawIfKept(CurrentCache(), canvas, x, y,
                      HashOf(font, bytes, colours.foreground, colours.background), font, bytes,
                      colours);
}

void DrawText(const Canvas& canvas, long long x, long long y, SizedFont* font,
              std::string_view bytes, const std::vector<uint32_t>& codes,
              const TextColours& colours) {
    TextRunCache& cache = CurrentCache();
    bool keep = colours.opaque && HasGlyphs(font);
    uint64_t hash = 0;
    if (keep) {
        hash = HashOf(font, bytes, colours.foreground, colours.background);
        if (DrawIfKept(cache, canvas, x, y, hash, font, bytes, colours)) {
            return;
        }
    }
    // Kept between calls: no allocation for a text drawn every frame.
    static Layout layout;
    static std::vector<uint32_t> cells;
    LayOut(font, codes, &layout);
    long long cellHeight = CellHeight(font);
    bool small = layout.width > 0 && layout.width <= maxTextRunCells / cellHeight; // no overflow
    if (keep && small) {
        TextRun finished;
        finished.width = static_cast<int>(layout.width);
        finished.height = static_cast<int>(cellHeight);
        finished.background = colours.background;
        finished.bytes.assign(bytes);
        Finish(&finished, font, layout, BlendTableFor(colours.foreground, colours.background),
               &cells);
        TextRun& run = MakeRoom(cache, finished.size);
        run = std::move(finished);
        run.live = true;
        run.hash = hash;
        run.font = font;
        run.foreground = colours.foreground;
        run.lastUse = ++cache.clock;
        cache.bytes += run.size;
        DrawRun(canvas, x, y, run);
        return;
    }
    if (colours.opaque) {
        FillBox(canvas, x, y, x + layout.width, y + cellHeight, colours.background);
    }
    if (HasGlyphs(font)) {
        BlendGlyphs(canvas, x, y, font, layout,
                    BlendTableFor(colours.foreground, colours.background));
    }
}

TextRunCacheUse TextRunCacheInUse() {
    TextRunCache& cache = Cache();
    int runs = 0;
    for (const TextRun& run : cache.runs) {
        runs += run.live ? 1 : 0;
    }
    return TextRunCacheUse{runs, cache.bytes};
}

void ForgetTextRuns() {
    TextRunCache& cache = Cache();
    for (TextRun& run : cache.runs) {
        if (run.live) {
            Evict(cache, run);
        }
    }
}

} // namespace gdi
