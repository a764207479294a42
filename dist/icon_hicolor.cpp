// Build-time tool: the menu icons of the Linux packages, the character 球 (ball) in near-black on
// a light round ground with a dark rim, so that it reads on light and dark panels alike.
//
//   vod_icon_hicolor OUT_DIR [FONT_FILE]
//
// Writes OUT_DIR/SIZExSIZE/vod.png for every size a desktop asks for, and OUT_DIR/vod.svg, the
// same drawing as vectors (the glyph's outline as a path). The glyph comes from FONT_FILE, or
// else from the installed face fontconfig finds for Chinese, preferring a brush-script one.
// The small sizes are drawn for their size: there a brush face's outline is a grey smudge, so
// the disc fills the icon and the glyph is one drawn pixel by pixel for that size, the bitmap
// of an installed face that carries one (the Ming and Hei faces the game stands in with do),
// or else the outline hinted to whole pixels.
#include "platform/fonts/font_faces.h"
#include "platform/fonts/fontconfig_lookup.h"
#include "platform/headless/png_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t ballChar = 0x7403; // 球
constexpr int sizes[] = {16, 24, 32, 48, 64, 128, 256};

// The small sizes, and the pixel size of the glyph drawn for each: its bitmap is about three
// quarters of the side, inside the disc's rim.
struct SmallSize {
    int side;
    int glyphPixels;
};
constexpr SmallSize smallSizes[] = {{16, 12}, {24, 16}};

// The drawing, as fractions of the icon's side.
constexpr double discRadius = 15.0 / 32;
constexpr double rimWidth = 1.5 / 32;
constexpr double glyphHeight = 0.6; // of the side: the glyph's inked box fits a square this big

struct Colour {
    double r, g, b;
};
constexpr Colour rimColour = {0x33, 0x2B, 0x24};
constexpr Colour groundColour = {0xF7, 0xF0, 0xDC};
constexpr Colour inkColour = {0x1C, 0x18, 0x14};

// A PNG file of 0xAARRGGBB pixels.
bool WritePng(const std::string& path, int side, const std::vector<uint32_t>& argb) {
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    std::string error;
    bool written = png::Write(out, argb.data(), side, side, side, png::Channels::Rgba, &error);
    return fclose(out) == 0 && written;
}

// The share of a pixel inside a circle about the icon's centre, from 8 x 8 samples: a coverage
// that is exact enough for an edge and the same on every machine.
double CircleCoverage(int x, int y, double centre, double radius) {
    int inside = 0;
    for (int sy = 0; sy < 8; ++sy) {
        for (int sx = 0; sx < 8; ++sx) {
            double dx = x + (sx + 0.5) / 8 - centre;
            double dy = y + (sy + 0.5) / 8 - centre;
            inside += dx * dx + dy * dy <= radius * radius ? 1 : 0;
        }
    }
    return inside / 64.0;
}

Colour Mix(Colour under, Colour over, double share) {
    return {under.r + (over.r - under.r) * share, under.g + (over.g - under.g) * share,
            under.b + (over.b - under.b) * share};
}

// The font file fontconfig offers for Chinese that has the glyph, brush-script faces first.
std::string FindChineseFont() {
    fontconfig_lookup::FontFile found;
    bool ok = fontconfig_lookup::FindCovering("AR PL UKai CN:lang=zh-cn", "球", &found) ||
              fontconfig_lookup::FindCovering(":lang=zh-cn", "球", &found);
    return ok ? found.file : std::string();
}

// The face within a font collection that has the glyph (a .ttc holds several).
bool OpenFace(FT_Library library, const std::string& file, FT_Face* face) {
    FT_Face first = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &first) != 0) {
        return false;
    }
    long faces = first->num_faces;
    for (long index = 0; index < faces; ++index) {
        FT_Face candidate = first;
        if (index > 0 && FT_New_Face(library, file.c_str(), index, &candidate) != 0) {
            continue;
        }
        if (FT_Get_Char_Index(candidate, ballChar) != 0) {
            if (candidate != first) {
                FT_Done_Face(first);
            }
            *face = candidate;
            return true;
        }
        if (candidate != first) {
            FT_Done_Face(candidate);
        }
    }
    FT_Done_Face(first);
    return false;
}

// The installed files of the faces the game uses and stands in with, in the order of its lists:
// where the small sizes look for a glyph drawn for their size.
std::vector<std::string> FaceListFiles() {
    std::vector<std::string> files;
    auto add = [&files](const auto& standIns) {
        for (const font_faces::StandIn& standIn : standIns) {
            fontconfig_lookup::FontFile found;
            if (fontconfig_lookup::FindFamily(standIn.family, "球", &found) &&
                std::find(files.begin(), files.end(), found.file) == files.end()) {
                files.push_back(found.file);
            }
        }
    };
    add(font_faces::kaiFaces);
    add(font_faces::generalFaces);
    return files;
}

// A face among the files that has a bitmap of 球 drawn for exactly `pixels` pixels, or null.
FT_Face FaceWithBitmap(FT_Library library, const std::vector<std::string>& files, int pixels) {
    for (const std::string& file : files) {
        FT_Face first = nullptr;
        if (FT_New_Face(library, file.c_str(), -1, &first) != 0) {
            continue;
        }
        long faces = first->num_faces;
        FT_Done_Face(first);
        for (long index = 0; index < faces; ++index) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
                continue;
            }
            bool drawn = false;
            for (int i = 0; i < face->num_fixed_sizes && !drawn; ++i) {
                drawn = face->available_sizes[i].y_ppem == pixels * 64 &&
                        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0 &&
                        FT_Load_Char(face, ballChar, FT_LOAD_DEFAULT) == 0 &&
                        face->glyph->format == FT_GLYPH_FORMAT_BITMAP;
            }
            if (drawn) {
                return face;
            }
            FT_Done_Face(face);
        }
    }
    return nullptr;
}

// Coverage, 0 to 255, of a side x side icon: a rendered bitmap placed with its inked box centred
// on whole pixels.
std::vector<unsigned char> Centred(const FT_Bitmap& bitmap, int side) {
    auto at = [&bitmap](unsigned x, unsigned y) -> unsigned char {
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            return (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        }
        return row[x];
    };
    unsigned left = bitmap.width, right = 0, top = bitmap.rows, bottom = 0;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        for (unsigned x = 0; x < bitmap.width; ++x) {
            if (at(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    std::vector<unsigned char> ink(static_cast<size_t>(side) * side);
    if (left >= right) {
        return ink;
    }
    int dx = (side - static_cast<int>(right - left)) / 2 - static_cast<int>(left);
    int dy = (side - static_cast<int>(bottom - top)) / 2 - static_cast<int>(top);
    for (unsigned y = top; y < bottom; ++y) {
        for (unsigned x = left; x < right; ++x) {
            int ix = static_cast<int>(x) + dx;
            int iy = static_cast<int>(y) + dy;
            if (ix >= 0 && iy >= 0 && ix < side && iy < side) {
                ink[static_cast<size_t>(iy) * side + ix] = at(x, y);
            }
        }
    }
    return ink;
}

// Scales the face so that the glyph's inked box, the larger of its sides, is `box` pixels, and
// loads it; returns false when the face cannot give an outline.
bool LoadScaled(FT_Face face, double box, FT_Int32 flags) {
    if (FT_Set_Pixel_Sizes(face, 0, 100) != 0 ||
        FT_Load_Char(face, ballChar, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return false;
    }
    FT_BBox bounds;
    FT_Outline_Get_CBox(&face->glyph->outline, &bounds);
    double inked = std::max(bounds.xMax - bounds.xMin, bounds.yMax - bounds.yMin) / 64.0;
    if (inked <= 0) {
        return false;
    }
    auto pixels = static_cast<FT_UInt>(std::lround(100 * box / inked));
    return FT_Set_Pixel_Sizes(face, 0, std::max<FT_UInt>(pixels, 1)) == 0 &&
           FT_Load_Char(face, ballChar, flags | FT_LOAD_NO_BITMAP) == 0 &&
           face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

// Moves the loaded outline so that its inked box is centred in a square of the given side.
void CentreOutline(FT_Outline* outline, int side) {
    FT_BBox bounds;
    FT_Outline_Get_CBox(outline, &bounds);
    FT_Pos dx = side * 32 - (bounds.xMin + bounds.xMax) / 2;
    FT_Pos dy = side * 32 - (bounds.yMin + bounds.yMax) / 2;
    // Whole pixels keep the hinted strokes on the pixel grid.
    FT_Outline_Translate(outline, dx & ~63, dy & ~63);
}

// The glyph of a small size: the face's bitmap drawn for `pixels` pixels when one was found
// (bitmapFace), else the outline at that size hinted and rendered to whole pixels.
bool DrawSmallGlyph(FT_Face face, FT_Face bitmapFace, int side, int pixels,
                    std::vector<unsigned char>* ink) {
    FT_Face from = bitmapFace != nullptr ? bitmapFace : face;
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    if (bitmapFace == nullptr) {
        flags |= FT_LOAD_NO_BITMAP;
    }
    if (FT_Set_Pixel_Sizes(from, 0, static_cast<FT_UInt>(pixels)) != 0 ||
        FT_Load_Char(from, ballChar, flags) != 0) {
        return false;
    }
    *ink = Centred(from->glyph->bitmap, side);
    return true;
}

// The glyph of a larger size: the outline scaled to its share of the side.
bool DrawLargeGlyph(FT_Library library, FT_Face face, int side, std::vector<unsigned char>* ink) {
    // Hinting keeps the strokes apart at the smaller of these sizes, where the light hinter's
    // vertical snapping alone is gentle enough for a brush face.
    if (!LoadScaled(face, side * glyphHeight,
                    side <= 48 ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING)) {
        return false;
    }
    FT_Outline* outline = &face->glyph->outline;
    if (side <= 48) {
        // A brush face's thin strokes fade to grey at a few pixels: thicken them a little.
        FT_Outline_Embolden(outline, std::lround(side * 64 * 0.025));
    }
    CentreOutline(outline, side);
    ink->assign(static_cast<size_t>(side) * side, 0);
    FT_Bitmap target = {};
    target.rows = static_cast<unsigned>(side);
    target.width = static_cast<unsigned>(side);
    target.pitch = side; // a positive pitch puts the glyph's top row first
    target.buffer = ink->data();
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    return FT_Outline_Get_Bitmap(library, outline, &target) == 0;
}

// bitmapFaces: for each small size, the face with a bitmap for its glyph, or null.
bool DrawPng(FT_Library library, FT_Face face, const std::vector<FT_Face>& bitmapFaces, int side,
             const std::string& path) {
    std::vector<unsigned char> ink;
    double outer = side * discRadius;
    double rim = std::max(1.0, side * rimWidth);
    bool drawn = false;
    bool small = false;
    for (size_t i = 0; i < std::size(smallSizes); ++i) {
        if (smallSizes[i].side == side) {
            small = true;
            drawn = DrawSmallGlyph(face, bitmapFaces[i], side, smallSizes[i].glyphPixels, &ink);
            // The disc fills the icon, its rim a pixel: every pixel goes to the glyph's room.
            outer = side / 2.0;
            rim = 1;
        }
    }
    if (!small) {
        drawn = DrawLargeGlyph(library, face, side, &ink);
    }
    if (!drawn) {
        return false;
    }

    double centre = side / 2.0;
    double inner = outer - rim;
    std::vector<uint32_t> argb(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double disc = CircleCoverage(x, y, centre, outer);
            double ground = CircleCoverage(x, y, centre, inner);
            double glyph = ink[static_cast<size_t>(y) * side + x] / 255.0 * ground;
            Colour colour =
                Mix(Mix(rimColour, groundColour, disc > 0 ? ground / disc : 0), inkColour, glyph);
            argb[static_cast<size_t>(y) * side + x] =
                static_cast<uint32_t>(std::lround(disc * 255)) << 24 |
                static_cast<uint32_t>(std::lround(colour.r)) << 16 |
                static_cast<uint32_t>(std::lround(colour.g)) << 8 |
                static_cast<uint32_t>(std::lround(colour.b));
        }
    }
    return WritePng(path, side, argb);
}

// The outline as SVG path data, in the icon's coordinates (y down).
struct PathWriter {
    std::string data;
    int side;
};

void AddPoint(PathWriter* writer, const FT_Vector* point) {
    char text[48];
    snprintf(text, sizeof text, " %.2f %.2f", point->x / 64.0, writer->side - point->y / 64.0);
    writer->data += text;
}

int MoveTo(const FT_Vector* to, void* user) {
    auto* writer = static_cast<PathWriter*>(user);
    writer->data += writer->data.empty() ? "M" : " Z M";
    AddPoint(writer, to);
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto* writer = static_cast<PathWriter*>(user);
    writer->data += " L";
    AddPoint(writer, to);
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* writer = static_cast<PathWriter*>(user);
    writer->data += " Q";
    AddPoint(writer, control);
    AddPoint(writer, to);
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto* writer = static_cast<PathWriter*>(user);
    writer->data += " C";
    AddPoint(writer, control1);
    AddPoint(writer, control2);
    AddPoint(writer, to);
    return 0;
}

bool DrawSvg(FT_Face face, const std::string& path) {
    constexpr int side = 256;
    if (!LoadScaled(face, side * glyphHeight, FT_LOAD_NO_HINTING)) {
        return false;
    }
    FT_Outline* outline = &face->glyph->outline;
    CentreOutline(outline, side);
    PathWriter writer{"", side};
    const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    if (FT_Outline_Decompose(outline, &funcs, &writer) != 0) {
        return false;
    }
    writer.data += " Z";
    // TrueType outlines fill by the non-zero rule; PostScript ones by even-odd.
    const char* rule = (outline->flags & FT_OUTLINE_EVEN_ODD_FILL) != 0 ? "evenodd" : "nonzero";
    double outer = side * discRadius;
    double rim = side * rimWidth;
    FILE* out = fopen(path.c_str(), "w");
    if (out == nullptr) {
        return false;
    }
    fprintf(out,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
            "viewBox=\"0 0 %d %d\">\n"
            "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"#%02X%02X%02X\"/>\n"
            "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"#%02X%02X%02X\"/>\n"
            "  <path fill=\"#%02X%02X%02X\" fill-rule=\"%s\" d=\"%s\"/>\n"
            "</svg>\n",
            side, side, side, side, side / 2.0, side / 2.0, outer, int(rimColour.r),
            int(rimColour.g), int(rimColour.b), side / 2.0, side / 2.0, outer - rim,
            int(groundColour.r), int(groundColour.g), int(groundColour.b), int(inkColour.r),
            int(inkColour.g), int(inkColour.b), rule, writer.data.c_str());
    return fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: vod_icon_hicolor OUT_DIR [FONT_FILE]\n");
        return 2;
    }
    std::string outDir = argv[1];
    std::string fontFile = argc == 3 ? argv[2] : FindChineseFont();
    // With a font file given, its own bitmaps or none.
    std::vector<std::string> bitmapFiles =
        argc == 3 ? std::vector<std::string>{fontFile} : FaceListFiles();
    fontconfig_lookup::Release();
    if (fontFile.empty()) {
        fprintf(stderr, "vod_icon_hicolor: no installed font has 球 (install fonts-arphic-ukai)\n");
        return 1;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || !OpenFace(library, fontFile, &face)) {
        fprintf(stderr, "vod_icon_hicolor: %s has no 球\n", fontFile.c_str());
        return 1;
    }
    std::vector<FT_Face> bitmapFaces;
    for (const SmallSize& small : smallSizes) {
        bitmapFaces.push_back(FaceWithBitmap(library, bitmapFiles, small.glyphPixels));
    }
    bool drawn = true;
    for (int side : sizes) {
        std::string dir = outDir + "/" + std::to_string(side) + "x" + std::to_string(side);
        std::error_code failure;
        std::filesystem::create_directories(dir, failure);
        if (failure || !DrawPng(library, face, bitmapFaces, side, dir + "/vod.png")) {
            fprintf(stderr, "vod_icon_hicolor: cannot draw %s/vod.png\n", dir.c_str());
            drawn = false;
        }
    }
    if (!DrawSvg(face, outDir + "/vod.svg")) {
        fprintf(stderr, "vod_icon_hicolor: cannot write %s/vod.svg\n", outDir.c_str());
        drawn = false;
    }
    for (FT_Face bitmapFace : bitmapFaces) {
        if (bitmapFace != nullptr) {
            FT_Done_Face(bitmapFace);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return drawn ? 0 : 1;
}
