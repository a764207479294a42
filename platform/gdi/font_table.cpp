// Fonts for the software GDI from a table made at build time (font_table.h): the same metrics
// and coverage masks the native fonts give, with no font file and no rasteriser at run time.
#include "platform/gdi/font_freetype.h"

#include "platform/gdi/font_table.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace gdi {

struct SizedFont {
    const TableFont* entry = nullptr; // null: not in the table, cells only
    // Drawn by the host's glyph source instead, in this family at this height.
    const char* hostFamily = nullptr;
    int hostHeight = 0;
    int cellHeight = 0;
    int ascent = 0;
    std::unordered_map<uint32_t, Glyph> glyphs;
    const Glyph* ascii[128] = {}; // the score line's characters, without a hash lookup
};

namespace {

// Windows' default cell height for a font asked for with height 0.
constexpr int defaultCellHeight = 16;

bool fontsDisabled = false;
int fontGeneration = 0;
const GlyphSource* glyphSource = nullptr;

struct FontState {
    std::map<std::pair<std::string, int>, std::unique_ptr<SizedFont>> opened;
    // Fonts forgotten by DisableFontsForTest stay allocated: font objects may still point to
    // them until the test releases its objects.
    std::vector<std::unique_ptr<SizedFont>> forgotten;
    // The picture's fonts (OpenPictureFont).
    std::map<std::pair<std::string, int>, std::unique_ptr<SizedFont>> picture;
};

FontState& State() {
    static FontState state;
    return state;
}

const TableFont* FindEntry(const std::string& gbkFace, int height) {
    for (int i = 0; i < tableFontCount; ++i) {
        if (tableFonts[i].height == height && gbkFace == tableFonts[i].gbkFace) {
            return &tableFonts[i];
        }
    }
    return nullptr;
}

// A character the table lacks gets an empty cell, as a font without glyphs gives.
Glyph EmptyGlyph(const SizedFont* font, uint32_t codePoint) {
    Glyph glyph;
    glyph.advance = codePoint < 0x80 ? (font->cellHeight + 1) / 2 : font->cellHeight;
    return glyph;
}

Glyph GlyphFromTable(const SizedFont* font, uint32_t codePoint) {
    if (font->hostFamily != nullptr) {
        Glyph glyph;
        glyphSource->glyph(font->hostFamily, font->hostHeight, codePoint, &glyph);
        return glyph;
    }
    const TableFont* entry = font->entry;
    if (entry == nullptr || !entry->hasGlyphs) {
        return EmptyGlyph(font, codePoint);
    }
    const TableGlyph* first = tableGlyphs + entry->firstGlyph;
    const TableGlyph* last = first + entry->glyphCount;
    const TableGlyph* found =
        std::lower_bound(first, last, codePoint, [](const TableGlyph& glyph, uint32_t code) {
            return glyph.codePoint < code;
        });
    if (found == last || found->codePoint != codePoint) {
        return EmptyGlyph(font, codePoint);
    }
    Glyph glyph;
    glyph.advance = found->advance;
    glyph.left = found->left;
    glyph.top = found->top;
    glyph.width = found->width;
    glyph.height = found->height;
    const uint8_t* coverage = tableCoverage + found->coverage;
    glyph.coverage.assign(coverage, coverage + static_cast<size_t>(glyph.width) * glyph.height);
    return glyph;
}

const Glyph& CachedGlyph(SizedFont* font, uint32_t codePoint) {
    auto cached = font->glyphs.find(codePoint);
    if (cached != font->glyphs.end()) {
        return cached->second;
    }
    return font->glyphs.emplace(codePoint, GlyphFromTable(font, codePoint)).first->second;
}

// A font with cells and no glyphs, as without any font file.
std::unique_ptr<SizedFont> CellsOnly(int height) {
    auto font = std::make_unique<SizedFont>();
    font->cellHeight = height > 0 ? height : height < 0 ? -height : defaultCellHeight;
    font->ascent = font->cellHeight * 4 / 5;
    return font;
}

std::unique_ptr<SizedFont> MakeSizedFont(const std::string& gbkFace, int height) {
    const TableFont* entry = fontsDisabled ? nullptr : FindEntry(gbkFace, height);
    if (entry == nullptr) {
        return CellsOnly(height);
    }
    auto font = std::make_unique<SizedFont>();
    font->entry = entry;
    font->cellHeight = entry->cellHeight;
    font->ascent = entry->ascent;
    return font;
}

} // namespace

SizedFont* OpenSizedFont(const std::string& gbkFace, int height) {
    FontState& state = State();
    std::pair<std::string, int> key(gbkFace, height);
    if (auto known = state.opened.find(key); known != state.opened.end()) {
        return known->second.get();
    }
    return state.opened.emplace(std::move(key), MakeSizedFont(gbkFace, height)).first->second.get();
}

// The family the table drew a face in, where it has glyphs for it; nullptr otherwise.
const char* FamilyOf(const std::string& gbkFace) {
    for (int i = 0; i < tableFontCount; ++i) {
        if (gbkFace == tableFonts[i].gbkFace && tableFonts[i].hasGlyphs) {
            return tableFonts[i].family;
        }
    }
    return nullptr;
}

// Every font of a picture at another size comes from the glyph source, whatever its height: the
// table holds only the characters the field draws at each of its heights, and a scaled font whose
// height happens to be one of them (the win screen's ratio line at 80 pixels, the caption's
// height) draws other characters. Without a source the picture's texts have cells only.
SizedFont* OpenPictureFont(const std::string& gbkFace, int height) {
    FontState& state = State();
    std::pair<std::string, int> key(gbkFace, height);
    if (auto known = state.picture.find(key); known != state.picture.end()) {
        return known->second.get();
    }
    std::unique_ptr<SizedFont> font = CellsOnly(height);
    const char* family = fontsDisabled ? nullptr : FamilyOf(gbkFace);
    int cellHeight = 0;
    int ascent = 0;
    if (glyphSource != nullptr && family != nullptr &&
        glyphSource->open(family, height, &cellHeight, &ascent)) {
        font->hostFamily = family;
        font->hostHeight = height;
        font->cellHeight = cellHeight;
        font->ascent = ascent;
    }
    return state.picture.emplace(std::move(key), std::move(font)).first->second.get();
}

void SetGlyphSource(const GlyphSource* source) {
    glyphSource = source;
}

void ForgetPictureFonts() {
    State().picture.clear();
}

int CellHeight(const SizedFont* font) {
    return font->cellHeight;
}

int Ascent(const SizedFont* font) {
    return font->ascent;
}

bool HasGlyphs(const SizedFont* font) {
    return font->hostFamily != nullptr || (font->entry != nullptr && font->entry->hasGlyphs);
}

const Glyph& GlyphOf(SizedFont* font, uint32_t codePoint) {
    if (codePoint < 128) {
        const Glyph*& known = font->ascii[codePoint];
        if (known == nullptr) {
            known = &CachedGlyph(font, codePoint); // map nodes never move
        }
        return *known;
    }
    return CachedGlyph(font, codePoint);
}

// There are no font files here: only the family the table was made from.
bool ChooseFace(const std::string& gbkFace, FaceChoice* choice) {
    const char* family = fontsDisabled ? nullptr : FamilyOf(gbkFace);
    if (family == nullptr) {
        return false;
    }
    *choice = FaceChoice{};
    choice->family = family;
    return true;
}

int FontGeneration() {
    return fontGeneration;
}

void DisableFontsForTest(bool disabled) {
    FontState& state = State();
    ++fontGeneration;
    fontsDisabled = disabled;
    for (auto& entry : state.opened) {
        state.forgotten.push_back(std::move(entry.second));
    }
    state.opened.clear();
}

} // namespace gdi
