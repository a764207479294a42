// Fonts for the software GDI. Nothing here starts before the first text is drawn: fontconfig
// and FreeType are brought up on first use, never during static initialisation.
#include "platform/gdi/font_freetype.h"

#include "platform/gdi/text_gbk.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <strings.h>
#include <tuple>
#include <unordered_map>

namespace gdi {

struct SizedFont {
    FT_Face face = nullptr; // null: no usable font, cells only
    int cellHeight = 0;
    int ascent = 0;
    double scale = 0; // pixels per font unit
    std::unordered_map<uint32_t, Glyph> glyphs;
    const Glyph* ascii[128] = {}; // the score line's characters, without a hash lookup
};

namespace {

// The faces the program asks for, by their GBK names, and what stands in for them.
// "楷书" (Kai, a regular brush script) is AR PL UKai, a Kai font. "隶书" (Li, the clerical
// brush script) has no Debian font; of the CJK fonts Debian has, AR PL UKai is also the one
// written with a brush, and its stroke contrast and brush ends suit the big title glyphs and
// captions better than a printed Ming face (AR PL UMing) or a sans-serif (WenQuanYi Zen Hei).
const char kaiFaceGbk[] = "\xBF\xAC\xCA\xE9";
const char liFaceGbk[] = "\xC1\xA5\xCA\xE9";
const char kaiSubstitute[] = "AR PL UKai CN";
const char liSubstitute[] = "AR PL UKai CN";

// Windows' default cell height for a font asked for with height 0.
constexpr int defaultCellHeight = 16;

bool fontsDisabled = false;
int fontGeneration = 0;

struct FontState {
    FT_Library library = nullptr;
    bool libraryTried = false;
    std::map<std::string, std::unique_ptr<FaceChoice>> choices; // null entry: nothing found
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<SizedFont>> sized;
    // The same, by the face name and height asked for: the title makes its glyph font anew
    // every frame, and this finds it again without a fontconfig answer or a file name copied.
    std::map<std::pair<std::string, int>, SizedFont*> asked;
    // Fonts forgotten by DisableFontsForTest stay allocated: font objects may still point to
    // them until the test releases its objects.
    std::vector<std::unique_ptr<SizedFont>> forgotten;
};

FontState& State() {
    static FontState state;
    return state;
}

FT_Library Library() {
    FontState& state = State();
    if (!state.libraryTried) {
        state.libraryTried = true;
        if (FT_Init_FreeType(&state.library) != 0) {
            state.library = nullptr;
        }
    }
    return state.library;
}

std::string StringOf(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || value == nullptr) {
        return {};
    }
    return reinterpret_cast<const char*>(value);
}

// fontconfig's best match for a pattern, accepted only if it passes the given test.
template <typename Accept> bool MatchFont(FcPattern* pattern, Accept accept, FaceChoice* choice) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool found = false;
    if (match != nullptr) {
        std::string file = StringOf(match, FC_FILE);
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (!file.empty() && accept(match)) {
            choice->file = file;
            choice->index = index;
            choice->family = StringOf(match, FC_FAMILY);
            found = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

bool MatchFamily(const std::string& family, FaceChoice* choice) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig always answers with something; only a font of that very family counts here.
    auto sameFamily = [&family](FcPattern* match) {
        for (int n = 0;; ++n) {
            std::string name = StringOf(match, FC_FAMILY, n);
            if (name.empty()) {
                return false;
            }
            if (strcasecmp(name.c_str(), family.c_str()) == 0) {
                return true;
            }
        }
    };
    return MatchFont(pattern, sameFamily, choice);
}

bool MatchChinese(FaceChoice* choice) {
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcLangSetDestroy(languages);
    auto coversChinese = [](FcPattern* match) {
        FcLangSet* covered = nullptr;
        return FcPatternGetLangSet(match, FC_LANG, 0, &covered) == FcResultMatch &&
               FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
    };
    return MatchFont(pattern, coversChinese, choice);
}

bool MatchAnything(FaceChoice* choice) {
    return MatchFont(
        FcPatternCreate(), [](FcPattern*) { return true; }, choice);
}

// Metrics of a face at a CreateFontA height. Like the platform, the face is scaled to a whole
// number of pixels per em, chosen so that its Windows ascent plus descent (the OS/2 table's
// usWinAscent and usWinDescent) comes nearest to the height asked for; advances are the hinted
// ones at that size. The cell itself is exactly the height asked for, so the background a text
// fills is as high as the program expects; the baseline is where the platform puts it.
void SizeFace(SizedFont* font, int height) {
    FT_Face face = font->face;
    double ascentUnits = face->ascender;
    double descentUnits = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    double cellUnits = std::max(1.0, ascentUnits + descentUnits);
    double unitsPerEm = std::max<double>(1, face->units_per_EM);
    long ppem;
    if (height > 0) {
        ppem = std::lround(height * unitsPerEm / cellUnits);
    } else {
        ppem = height < 0 ? -static_cast<long>(height) : defaultCellHeight;
    }
    ppem = std::clamp<long>(ppem, 1, 4096);
    font->scale = ppem / unitsPerEm;
    font->ascent = static_cast<int>(std::lround(ascentUnits * font->scale));
    int descent = static_cast<int>(std::lround(descentUnits * font->scale));
    font->cellHeight = height > 0 ? height : std::max(1, font->ascent + descent);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
}

} // namespace

bool ChooseFace(const std::string& gbkFace, FaceChoice* choice) {
    if (fontsDisabled) {
        return false;
    }
    FontState& state = State();
    auto known = state.choices.find(gbkFace);
    if (known == state.choices.end()) {
        std::unique_ptr<FaceChoice> found = std::make_unique<FaceChoice>();
        std::string family;
        if (gbkFace == kaiFaceGbk) {
            family = kaiSubstitute;
        } else if (gbkFace == liFaceGbk) {
            family = liSubstitute;
        } else {
            family = GbkToUtf8(gbkFace);
        }
        if (!FcInit() || !((!family.empty() && MatchFamily(family, found.get())) ||
                           MatchChinese(found.get()) || MatchAnything(found.get()))) {
            found.reset();
        }
        known = state.choices.emplace(gbkFace, std::move(found)).first;
    }
    if (known->second == nullptr) {
        return false;
    }
    *choice = *known->second;
    return true;
}

namespace {

SizedFont* OpenChosenFont(const std::string& gbkFace, int height) {
    FontState& state = State();
    FaceChoice choice;
    bool chosen = ChooseFace(gbkFace, &choice);
    auto key = std::make_tuple(chosen ? choice.file : std::string(), choice.index, height);
    auto open = state.sized.find(key);
    if (open != state.sized.end()) {
        return open->second.get();
    }
    auto font = std::make_unique<SizedFont>();
    FT_Library library = chosen ? Library() : nullptr;
    if (library != nullptr &&
        FT_New_Face(library, choice.file.c_str(), choice.index, &font->face) != 0) {
        font->face = nullptr;
    }
    if (font->face != nullptr) {
        SizeFace(font.get(), height);
    } else {
        // No font file: cells keep their sizes so that layouts and backgrounds still hold.
        font->cellHeight = height > 0 ? height : height < 0 ? -height : defaultCellHeight;
        font->ascent = font->cellHeight * 4 / 5;
    }
    return state.sized.emplace(key, std::move(font)).first->second.get();
}

} // namespace

SizedFont* OpenSizedFont(const std::string& gbkFace, int height) {
    FontState& state = State();
    std::pair<std::string, int> request(gbkFace, height);
    if (auto known = state.asked.find(request); known != state.asked.end()) {
        return known->second;
    }
    SizedFont* font = OpenChosenFont(gbkFace, height);
    state.asked.emplace(std::move(request), font);
    return font;
}

int CellHeight(const SizedFont* font) {
    return font->cellHeight;
}

int Ascent(const SizedFont* font) {
    return font->ascent;
}

bool HasGlyphs(const SizedFont* font) {
    return font->face != nullptr;
}

namespace {
const Glyph& RenderGlyph(SizedFont* font, uint32_t codePoint);
}

const Glyph& GlyphOf(SizedFont* font, uint32_t codePoint) {
    if (codePoint < 128) {
        const Glyph*& known = font->ascii[codePoint];
        if (known == nullptr) {
            known = &RenderGlyph(font, codePoint); // map nodes never move
        }
        return *known;
    }
    auto cached = font->glyphs.find(codePoint);
    if (cached != font->glyphs.end()) {
        return cached->second;
    }
    return RenderGlyph(font, codePoint);
}

namespace {

const Glyph& RenderGlyph(SizedFont* font, uint32_t codePoint) {
    Glyph glyph;
    if (font->face == nullptr) {
        glyph.advance = codePoint < 0x80 ? (font->cellHeight + 1) / 2 : font->cellHeight;
        return font->glyphs.emplace(codePoint, std::move(glyph)).first->second;
    }
    FT_Face face = font->face;
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) == 0) {
        // The hinted advance, in whole pixels: what the platform lays text out with.
        glyph.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        glyph.left = face->glyph->bitmap_left;
        glyph.top = face->glyph->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
        for (int row = 0; row < glyph.height; ++row) {
            const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
            for (int col = 0; col < glyph.width; ++col) {
                glyph.coverage[row * glyph.width + col] = source[col];
            }
        }
    }
    return font->glyphs.emplace(codePoint, std::move(glyph)).first->second;
}

} // namespace

int FontGeneration() {
    return fontGeneration;
}

void DisableFontsForTest(bool disabled) {
    FontState& state = State();
    ++fontGeneration;
    fontsDisabled = disabled;
    state.choices.clear();
    state.asked.clear();
    for (auto& entry : state.sized) {
        state.forgotten.push_back(std::move(entry.second));
    }
    state.sized.clear();
}

} // namespace gdi

// LeakSanitizer (the sanitizer build): Debian's fontconfig loses a few hundred bytes while it
// parses its configuration files, once per process. Not ours to fix; without this every test
// that draws text would fail on it. Unused outside sanitizer builds.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
