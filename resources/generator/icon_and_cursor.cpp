// The icon and cursor pictures and their .ico/.cur encoding.
#include "resources/generator/icon_and_cursor.h"

#include "platform/fonts/fontconfig_lookup.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace icon_and_cursor {

namespace {

constexpr int pixelCount = imageSize * imageSize;

// The sixteen colours every display adapter has, in their usual order.
const uint32_t standardColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr uint8_t black = 0;
constexpr uint8_t darkGreen = 2;
constexpr uint8_t brightGreen = 10;

// The palette gets two to the power of bitsPerPixel entries: 16 at 4 bits, 256 at 8, where those
// past the standard sixteen start black. Every pixel starts transparent and becomes opaque only
// through Paint.
Picture EmptyPicture(int bitsPerPixel) {
    Picture picture;
    picture.bitsPerPixel = bitsPerPixel;
    picture.palette.assign(standardColours, standardColours + 16);
    picture.palette.resize(static_cast<size_t>(1) << bitsPerPixel, 0);
    picture.pixels.assign(pixelCount, black);
    picture.transparent.assign(pixelCount, true);
    return picture;
}

// Points outside the picture are dropped. Clearing the transparent flag is what tells a painted
// black pixel from an untouched one, as both hold index 0.
void Paint(Picture& picture, int x, int y, uint8_t index) {
    if (x < 0 || y < 0 || x >= imageSize || y >= imageSize) {
        return;
    }
    picture.pixels[static_cast<size_t>(y * imageSize + x)] = index;
    picture.transparent[static_cast<size_t>(y * imageSize + x)] = false;
}

// Coverage of a rendered glyph, thresholded: true where the stroke is.
struct Ink {
    int width = 0;
    int height = 0;
    std::vector<bool> on;
    // With right below left the box is empty. RenderGlyph moves left and top to the far edges
    // first, so the first ink pixel sets all four sides.
    int left = 0, top = 0, right = -1, bottom = -1; // bounding box of the ink
};

// The glyph at a size in points of 72 per inch (pixels, then), hinted, from its outline.
bool RenderGlyph(FT_Face face, int pointSize, FT_ULong character, Ink* ink) {
    // FreeType takes sizes in 64ths of a point, so 40 becomes 2560; the zero width means the same
    // as the height.
    if (FT_Set_Char_Size(face, 0, pointSize * 64, 72, 72) != 0 ||
        FT_Load_Char(face, character, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    ink->width = static_cast<int>(bitmap.width);
    ink->height = static_cast<int>(bitmap.rows);
    ink->on.assign(static_cast<size_t>(ink->width * ink->height), false);
    ink->left = ink->width;
    ink->top = ink->height;
    for (int y = 0; y < ink->height; ++y) {
        // Rows lie pitch bytes apart, which can be more than the width.
        const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < ink->width; ++x) {
            // Half coverage and more is stroke: black and crisp at 16 colours.
            if (row[x] >= 128) {
                ink->on[static_cast<size_t>(y * ink->width + x)] = true;
                ink->left = std::min(ink->left, x);
                ink->right = std::max(ink->right, x);
                ink->top = std::min(ink->top, y);
                ink->bottom = std::max(ink->bottom, y);
            }
        }
    }
    // A glyph without any ink, such as one whose pixels all stay below the threshold, counts as a
    // failure.
    return ink->right >= ink->left;
}

} // namespace

bool DrawBallIcon(Picture* out, std::string* why) {
    const FT_ULong ball = 0x7403; // 球
    fontconfig_lookup::FontFile font;
    // A plain sans-serif (hei) face stays legible at 32 pixels; brush faces break up there.
    const bool haveFont = fontconfig_lookup::FindFamily("WenQuanYi Zen Hei", "球", &font);
    fontconfig_lookup::Release(); // the path is all it takes; fontconfig's caches can go
    if (!haveFont) {
        *why = "no Chinese font with the character for \"ball\" (install fonts-wqy-zenhei)";
        return false;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, font.file.c_str(), font.index, &face) != 0) {
        *why = "cannot open " + font.file;
        FT_Done_FreeType(library);
        return false;
    }
    // The largest size whose ink fits 30 x 30 leaves a one-pixel margin all round.
    Ink ink;
    bool rendered = false;
    // The search runs downwards and stops at the first fit, so that is the largest. Starting above
    // the picture size makes sense because a glyph's ink is usually smaller than its nominal size.
    for (int pointSize = 40; pointSize >= 12 && !rendered; --pointSize) {
        // A fresh Ink for each size is needed: RenderGlyph doesn't reset right and bottom, so a
        // larger size's box would otherwise carry over and no smaller one might fit.
        Ink attempt;
        if (RenderGlyph(face, pointSize, ball, &attempt) &&
            attempt.right - attempt.left + 1 <= imageSize - 2 &&
            attempt.bottom - attempt.top + 1 <= imageSize - 2) {
            ink = attempt;
            rendered = true;
        }
    }
    // The ink is a copy of the rendered pixels, so the face and library can go before the picture
    // is drawn.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!rendered) {
        *why = "could not render the character for \"ball\" from " + font.family;
        return false;
    }

    Picture picture = EmptyPicture(4);
    const int inkWidth = ink.right - ink.left + 1;
    const int inkHeight = ink.bottom - ink.top + 1;
    // Subtracting ink.left moves the box, not the whole bitmap, to the middle. Ink 27 wide
    // starting at column 1 gets offset 2 - 1 = 1 and fills columns 2 to 28 of 32; the odd spare
    // pixel ends up on the right.
    const int offsetX = (imageSize - inkWidth) / 2 - ink.left;
    const int offsetY = (imageSize - inkHeight) / 2 - ink.top;
    for (int y = ink.top; y <= ink.bottom; ++y) {
        for (int x = ink.left; x <= ink.right; ++x) {
            if (ink.on[static_cast<size_t>(y * ink.width + x)]) {
                Paint(picture, x + offsetX, y + offsetY, black);
            }
        }
    }
    picture.hotX = imageSize / 2;
    picture.hotY = imageSize / 2;
    *out = picture;
    return true;
}

Picture DrawCrossHair() {
    Picture picture = EmptyPicture(4);
    const int centre = 16;
    // The shape is collected in a mask first, so that the outline pass can tell which neighbours
    // belong to the cross-hair before anything is painted.
    std::vector<bool> green(pixelCount, false);
    // There is no bounds check here, so callers must stay inside the picture; the arms and ticks
    // below reach from 3 to 29.
    auto mark = [&](int x, int y) { green[static_cast<size_t>(y * imageSize + x)] = true; };
    // The arms stop short of the centre, which keeps a dot of its own: the hot spot.
    for (int d = 3; d <= 13; ++d) {
        // The arms cover 3 to 13 and 19 to 29 around 16, leaving two pixels free on each side of
        // the dot. The outline pass fills both: one borders the arm, the other the dot.
        mark(centre - d, centre);
        mark(centre + d, centre);
        mark(centre, centre - d);
        mark(centre, centre + d);
    }
    mark(centre, centre);
    // Tick marks across the arms: short ones near the centre, longer ones further out.
    for (int distance : {6, 11}) {
        // A half of 1 gives a tick three pixels long, 2 gives five.
        const int half = distance == 6 ? 1 : 2;
        for (int t = -half; t <= half; ++t) {
            mark(centre - distance, centre + t);
            mark(centre + distance, centre + t);
            mark(centre + t, centre - distance);
            mark(centre + t, centre + distance);
        }
    }
    // A dark green outline keeps the cross-hair visible on light backgrounds.
    for (int y = 0; y < imageSize; ++y) {
        for (int x = 0; x < imageSize; ++x) {
            if (green[static_cast<size_t>(y * imageSize + x)]) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx;
                        int ny = y + dy;
                        // The bounds must be tested before the mask is indexed. Green neighbours
                        // are skipped, so the outline and the green pass below never touch the
                        // same pixel.
                        if (nx >= 0 && ny >= 0 && nx < imageSize && ny < imageSize &&
                            !green[static_cast<size_t>(ny * imageSize + nx)]) {
                            Paint(picture, nx, ny, darkGreen);
                        }
                    }
                }
            }
        }
    }
    for (int y = 0; y < imageSize; ++y) {
        for (int x = 0; x < imageSize; ++x) {
            if (green[static_cast<size_t>(y * imageSize + x)]) {
                Paint(picture, x, y, brightGreen);
            }
        }
    }
    picture.hotX = centre;
    picture.hotY = centre;
    return picture;
}

Picture DrawRing() {
    Picture picture = EmptyPicture(8);
    // Palette: the standard sixteen, 128 shades of green for the ring, 32 dark shades for the
    // oval, and a grey ramp for the rest.
    constexpr int greenBase = 16;
    constexpr int greenShades = 128;
    constexpr int darkBase = greenBase + greenShades;
    constexpr int darkShades = 32;
    for (int k = 0; k < greenShades; ++k) {
        // Green climbs from 48 at k = 0 to 255 at k = 127. The last shade also has red 31 * 6 =
        // 186 and blue 31 * 5 = 155, so all channels fit in a byte.
        int g = 48 + 207 * k / (greenShades - 1);
        int r = k > 96 ? (k - 96) * 6 : g / 8; // highlights turn pale
        int b = k > 96 ? (k - 96) * 5 : g / 6;
        picture.palette[greenBase + k] = static_cast<uint32_t>(r << 16 | g << 8 | b);
    }
    for (int k = 0; k < darkShades; ++k) {
        // Levels run from 12 to 74; a third more in the green channel gives the greys a green
        // tint, ending at 37, 98, 37.
        int level = 12 + 2 * k;
        picture.palette[darkBase + k] =
            static_cast<uint32_t>((level / 2) << 16 | (level + level / 3) << 8 | (level / 2));
    }
    // The greys fill entries 176 to 255. The divisor is 79, one less than their count, so the last
    // one reaches full white.
    for (int k = darkBase + darkShades; k < 256; ++k) {
        int level = (k - darkBase - darkShades) * 255 / (255 - darkBase - darkShades);
        picture.palette[k] = static_cast<uint32_t>(level << 16 | level << 8 | level);
    }

    // Light falls from the upper left, towards the viewer.
    const double lightX = -0.5;
    const double lightY = -0.6;
    // The vector is very nearly of unit length, so its dot product with a unit normal can serve
    // directly as a brightness. Negative y points up, since rows count downwards.
    const double lightZ = 0.62;
    // This is the boundary between pixels 15 and 16, the true middle of 32 pixels, so the ring
    // comes out symmetrical; its outer radius of 15.2 just fits.
    const double centre = 16.0;
    const double ringInner = 11.8;
    const double ringOuter = 15.2;
    const double ovalX = 7.6;
    const double ovalY = 5.2;
    for (int y = 0; y < imageSize; ++y) {
        for (int x = 0; x < imageSize; ++x) {
            // 4 x 4 samples per pixel; half of them decide which shape the pixel belongs to.
            int ringHits = 0;
            int ovalHits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    double px = x + (sx + 0.5) / 4.0 - centre;
                    double py = y + (sy + 0.5) / 4.0 - centre;
                    double r = std::sqrt(px * px + py * py);
                    if (r >= ringInner && r <= ringOuter) {
                        ++ringHits;
                    }
                    if ((px / ovalX) * (px / ovalX) + (py / ovalY) * (py / ovalY) <= 1.0) {
                        ++ovalHits;
                    }
                }
            }
            // Shading uses the pixel's centre alone, while the samples above only choose the
            // shape. Pixels with fewer than 8 of 16 hits in either shape stay transparent.
            const double px = x + 0.5 - centre;
            const double py = y + 0.5 - centre;
            const double r = std::sqrt(px * px + py * py);
            if (ringHits >= 8) {
                // The ring is a tube: its normal tilts outwards and inwards across its width.
                double across =
                    (r - (ringInner + ringOuter) / 2.0) / ((ringOuter - ringInner) / 2.0);
                // A pixel can have half its samples in the ring while its centre lies just
                // outside. Without the clamp the square root below would get a negative number.
                across = std::clamp(across, -1.0, 1.0);
                double nz = std::sqrt(1.0 - across * across);
                double nx = r > 0.0 ? across * px / r : 0.0;
                double ny = r > 0.0 ? across * py / r : 0.0;
                double light = std::clamp(nx * lightX + ny * lightY + nz * lightZ, 0.0, 1.0);
                // The ring never falls below a quarter of its range: light 0 gives index 16 + 31 =
                // 47, light 1 gives 16 + 127 = 143, the last green before the dark shades.
                double shade = 0.25 + 0.75 * light;
                Paint(
                    picture, x, y,
                    static_cast<uint8_t>(greenBase + static_cast<int>(shade * (greenShades - 1))));
            } else if (ovalHits >= 8) {
                // A dome: brighter towards its upper left.
                double ex = px / ovalX;
                double ey = py / ovalY;
                // Dividing by the half axes turned the oval into a unit circle, so this height
                // completes a unit normal. The max covers pixel centres slightly outside the oval.
                double height = std::sqrt(std::max(0.0, 1.0 - ex * ex - ey * ey));
                double light = std::clamp(ex * lightX + ey * lightY + height * lightZ, 0.0, 1.0);
                Paint(picture, x, y,
                      static_cast<uint8_t>(darkBase + static_cast<int>(light * (darkShades - 1))));
            }
        }
    }
    picture.hotX = 0;
    picture.hotY = 0;
    return picture;
}

namespace {

void Put8(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value));
}

// Low byte first, as the format wants whatever the host's byte order: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, unsigned value) {
    Put8(out, value & 0xFF);
    Put8(out, (value >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A DIB as icons and cursors store it: header with twice the height, palette, colour bits and
// AND mask, both bottom-up.
std::vector<uint8_t> EncodeImage(const Picture& picture) {
    const int bpp = picture.bitsPerPixel;
    // Rows are padded to whole 32-bit words. At 32 pixels a row takes 16 bytes for 4 bits, 32 for
    // 8 bits, and 4 for the mask.
    const size_t colourStride = static_cast<size_t>((imageSize * bpp + 31) / 32 * 4);
    const size_t maskStride = static_cast<size_t>((imageSize + 31) / 32 * 4);
    const size_t colourBytes = colourStride * imageSize;
    const size_t maskBytes = maskStride * imageSize;

    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, imageSize);
    Put32(out, 2 * imageSize);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bpp));
    Put32(out, 0); // uncompressed
    Put32(out, static_cast<uint32_t>(colourBytes + maskBytes));
    Put32(out, 0);
    Put32(out, 0);
    // Zero colours used means the full palette for the bit depth, so the palette must hold exactly
    // that many entries, as EmptyPicture ensures.
    Put32(out, 0);
    Put32(out, 0);
    // Colours are held as 0xRRGGBB but stored blue, green, red and a zero byte.
    for (uint32_t colour : picture.palette) {
        Put8(out, colour & 0xFF);
        Put8(out, (colour >> 8) & 0xFF);
        Put8(out, (colour >> 16) & 0xFF);
        Put8(out, 0);
    }

    for (int y = imageSize - 1; y >= 0; --y) {
        std::vector<uint8_t> row(colourStride, 0);
        for (int x = 0; x < imageSize; ++x) {
            const size_t at = static_cast<size_t>(y * imageSize + x);
            // Transparent pixels need black here: the mask keeps the screen there and the colour
            // is then XORed onto it, so another colour would change the background.
            const uint8_t index = picture.transparent[at] ? 0 : picture.pixels[at];
            if (bpp == 8) {
                row[static_cast<size_t>(x)] = index;
            } else {
                // Two pixels share a byte, the left one in the high half: indices 10 and 2 give
                // 0xA2. Any depth other than 8 is packed this way.
                row[static_cast<size_t>(x / 2)] |= x % 2 == 0 ? index << 4 : index & 0x0F;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = imageSize - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < imageSize; ++x) {
            if (picture.transparent[static_cast<size_t>(y * imageSize + x)]) {
                // A set bit means transparent, with the leftmost pixel in the top bit: x = 10 sets
                // 0x20 in byte 1.
                row[static_cast<size_t>(x / 8)] |= 0x80 >> (x % 8);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace

// All images are encoded before anything is written, because the directory at the front must state
// each one's size and position.
std::vector<uint8_t> EncodeIconFile(const std::vector<Picture>& pictures, bool cursor) {
    std::vector<std::vector<uint8_t>> images;
    for (const Picture& picture : pictures) {
        images.push_back(EncodeImage(picture));
    }
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, cursor ? 2 : 1);
    Put16(out, static_cast<unsigned>(pictures.size()));
    // Offsets count from the start of the file, past the 6-byte header and 16 bytes per entry.
    // With two pictures the first image starts at 38; if it is a 4-bit one of 744 bytes, the
    // second starts at 782.
    size_t offset = 6 + 16 * pictures.size();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& picture = pictures[i];
        Put8(out, imageSize);
        Put8(out, imageSize);
        // The colour count is a single byte, so 256 colours don't fit and are written as 0; a
        // 4-bit picture writes 16.
        Put8(out, picture.bitsPerPixel < 8 ? 1u << picture.bitsPerPixel : 0);
        Put8(out, 0);
        // A cursor keeps its hot spot where an icon has planes and bit count.
        Put16(out, cursor ? static_cast<unsigned>(picture.hotX) : 1);
        Put16(out, cursor ? static_cast<unsigned>(picture.hotY)
                          : static_cast<unsigned>(picture.bitsPerPixel));
        Put32(out, static_cast<uint32_t>(images[i].size()));
        Put32(out, static_cast<uint32_t>(offset));
        offset += images[i].size();
    }
    // The images must follow in the order of their directory entries, without gaps, or the offsets
    // above would be wrong.
    for (const std::vector<uint8_t>& image : images) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

} // namespace icon_and_cursor
