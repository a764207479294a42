// Fonts for the software GDI. Nothing here starts before the first text is drawn: fontconfig
// and FreeType are brought up on first use, never during static initialisation.
#include "platform/gdi/font_freetype.h"

#include "platform/fonts/font_faces.h"
#include "platform/fonts/fontconfig_lookup.h"
#include "platform/gdi/text_gbk.h"
// The characters of the game's texts, generated from screens/texts.txt.
#include "screens/text_characters.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>

namespace gdi {

struct SizedFont {
    FT_Face face = nullptr; // null: no usable font, cells only; shared by every size of a file
    FT_Size size = nullptr; // this height's scale and hinting state, activated before each glyph
    int cellHeight = 0;
    int ascent = 0;
    double scale = 0; // pixels per font unit
    std::unordered_map<uint32_t, Glyph> glyphs;
    const Glyph* ascii[128] = {}; // the score line's characters, without a hash lookup

    SizedFont() = default;
    SizedFont(const SizedFont&) = delete;
    SizedFont& operator=(const SizedFont&) = delete;
    // The face stays, for the file's other sizes.
    ~SizedFont() {
        if (size != nullptr) {
            FT_Done_Size(size);
        }
    }
};

namespace {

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
    // The picture's fonts (OpenPictureFont), by the face name and height asked for.
    std::map<std::pair<std::string, int>, std::unique_ptr<SizedFont>> picture;
    // Faces by file and index, kept for the whole run; null: the file could not be opened.
    std::map<std::pair<std::string, int>, FT_Face> faces;
    std::set<std::string> reported; // faces already said to have no font
    // The families installed, folded to lower case: the lists of faces are walked against
    // this, so that a name not installed costs no fontconfig match.
    std::set<std::string> families;
    bool familiesListed = false;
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

std::string Folded(std::string name) {
    for (char& c : name) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// A family of the face list, or the face asked for, when it is installed. The list of installed
// families is read once: most names of the list are not installed, and cost no match then.
bool MatchInstalled(const std::string& family, FaceChoice* choice) {
    FontState& state = State();
    if (!state.familiesListed) {
        state.familiesListed = true;
        state.families = fontconfig_lookup::InstalledFamilies();
    }
    fontconfig_lookup::FontFile found;
    if (family.empty() || state.families.count(Folded(family)) == 0 ||
        !fontconfig_lookup::FindFamily(family, "", &found)) {
        return false;
    }
    *choice = {found.file, found.index, found.family};
    return true;
}

// Any installed face that has ASCII and every character of the program's texts, in
// fontconfig's order of preference for Chinese text; failing that, any face at all.
bool MatchCoveringOrAny(FaceChoice* choice) {
    std::string characters = textCharacters;
    for (char c = 0x20; c < 0x7F; ++c) {
        characters += c;
    }
    fontconfig_lookup::FontFile found;
    if (!fontconfig_lookup::FindCovering(":lang=zh-cn", characters, &found) &&
        !fontconfig_lookup::FindAny(&found)) {
        return false;
    }
    *choice = {found.file, found.index, found.family};
    return true;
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
    FT_Activate_Size(font->size);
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
        FaceChoice* f = found.get();
        std::string named = GbkToUtf8(gbkFace);
        auto installed = [f](const char* family) { return MatchInstalled(family, f); };
        if (font_faces::FaceToUse(named.c_str(), installed) == nullptr && !MatchCoveringOrAny(f)) {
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

// Every size of a font file draws through one FreeType face, each with a size object of its
// own: the file is opened and mapped once, however many heights the screens ask for.
FT_Face FaceOfFile(const FaceChoice& choice) {
    FontState& state = State();
    auto key = std::make_pair(choice.file, choice.index);
    auto open = state.faces.find(key);
    if (open == state.faces.end()) {
        FT_Face face = nullptr;
        FT_Library library = Library();
        if (library == nullptr ||
            FT_New_Face(library, choice.file.c_str(), choice.index, &face) != 0) {
            face = nullptr;
        }
        open = state.faces.emplace(key, face).first;
    }
    return open->second;
}

// Said once for each face the program asks for, the first time it finds no font to draw with:
// the texts still take their cells, so without this line nothing would tell why they are empty.
void ReportNoFont(const std::string& gbkFace) {
    if (State().reported.insert(gbkFace).second) {
        fprintf(stderr, "%s: no usable font for the face \"%s\": its texts show as empty cells\n",
                program_invocation_short_name, GbkToUtf8(gbkFace).c_str());
    }
}

// A face at a height of its own, whose size object goes with it.
std::unique_ptr<SizedFont> MakeSizedFont(const std::string& gbkFace, bool chosen,
                                         const FaceChoice& choice, int height) {
    auto font = std::make_unique<SizedFont>();
    font->face = chosen ? FaceOfFile(choice) : nullptr;
    if (font->face != nullptr && FT_New_Size(font->face, &font->size) != 0) {
        font->face = nullptr;
    }
    if (font->face != nullptr) {
        SizeFace(font.get(), height);
    } else {
        // No font file: cells keep their sizes so that layouts and backgrounds still hold.
        ReportNoFont(gbkFace);
        font->cellHeight = height > 0 ? height : height < 0 ? -height : defaultCellHeight;
        font->ascent = font->cellHeight * 4 / 5;
    }
    return font;
}

SizedFont* OpenChosenFont(const std::string& gbkFace, int height) {
    FontState& state = State();
    FaceChoice choice;
    bool chosen = ChooseFace(gbkFace, &choice);
    auto key = std::make_tuple(chosen ? choice.file : std::string(), choice.index, height);
    auto open = state.sized.find(key);
    if (open != state.sized.end()) {
        if (open->second->face == nullptr) {
            ReportNoFont(gbkFace);
        }
        return open->second.get();
    }
    return state.sized.emplace(key, MakeSizedFont(gbkFace, chosen, choice, height))
        .first->second.get();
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

SizedFont* OpenPictureFont(const std::string& gbkFace, int height) {
    FontState& state = State();
    std::pair<std::string, int> request(gbkFace, height);
    if (auto known = state.picture.find(request); known != state.picture.end()) {
        return known->second.get();
    }
    FaceChoice choice;
    bool chosen = ChooseFace(gbkFace, &choice);
    return state.picture.emplace(std::move(request), MakeSizedFont(gbkFace, chosen, choice, height))
        .first->second.get();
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
    if (face->size != font->size) {
        FT_Activate_Size(font->size);
    }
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
    state.reported.clear();
    state.families.clear();
    state.familiesListed = false;
    for (auto& entry : state.sized) {
        state.forgotten.push_back(std::move(entry.second));
    }
    state.sized.clear();
}

} // namespace gdi
