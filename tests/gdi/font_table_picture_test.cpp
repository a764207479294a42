// The browser's fonts on a picture at another size, with the font table the web build carries and
// a stand-in for the page's glyphs: every character of a picture's texts is drawn, by the glyph
// source, also where a scaled height is one the table holds for other characters (the win screen's
// ratio line scaled to the caption's 80 pixels); the field's own texts stay the table's.
#include "tests/gdi/gdi_fixture.h"

#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi_raster.h"
#include "platform/gdi/text_gbk.h"
#include "screens/surface.h"
#include "screens/texts.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The page, faked: each glyph a solid block in the lower half of its cell, and every height and
// character it was asked for remembered.
std::set<std::pair<int, uint32_t>> asked;

bool OpenFace(const char*, int height, int* cellHeight, int* ascent) {
    *cellHeight = height;
    *ascent = height * 4 / 5;
    return true;
}

void DrawGlyph(const char*, int height, uint32_t codePoint, gdi::Glyph* glyph) {
    asked.insert({height, codePoint});
    glyph->advance = codePoint < 0x80 ? (height + 1) / 2 : height;
    if (codePoint == ' ') {
        return;
    }
    glyph->width = std::max(1, glyph->advance - 1);
    glyph->height = std::max(1, height / 2);
    glyph->top = glyph->height;
    glyph->coverage.assign(static_cast<size_t>(glyph->width) * glyph->height, 255);
}

const gdi::GlyphSource fakePage{OpenFace, DrawGlyph};

class FontTablePicture : public GdiTest {
  protected:
    void SetUp() override {
        GdiTest::SetUp();
        gdi::SetGlyphSource(&fakePage);
        asked.clear();
    }
    void TearDown() override {
        gdi::SetGlyphSource(nullptr);
        GdiTest::TearDown();
    }

    // The text in white on black in a font the screens make, at (x, y) of the field.
    void Draw(int height, const char* face, int x, int y, const char* text) {
        HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_RASTER_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
        HGDIOBJ displaced = SelectObject(dc, font);
        SetTextColor(dc, 0xFFFFFF);
        SetBkColor(dc, 0x000000);
        TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
        SelectObject(dc, displaced);
        DeleteObject(font);
    }
};

// The picture sizes at which a scaled height equals one the table holds for a font of the same
// face, and the text drawn in it there.
struct Case {
    int width, height; // of the picture
    int fontHeight;
    const char* face;
    const char* text;
    int x, y;
};

TEST_F(FontTablePicture, EveryCharacterOfAPictureTextIsDrawnByTheGlyphSource) {
    const Case cases[] = {
        // The ratio line at 80 pixels, the captions' height: only "E" was drawn.
        {2133, 1600, endDetailFontHeight, clericalScriptFace, "Effective scores:   12.3", 200, 350},
        // At 100 pixels, the title glyphs' height: none of it.
        {2667, 2000, endDetailFontHeight, clericalScriptFace, "Effective scores:   12.3", 200, 350},
        // The captions at the glyphs' height, and the glyphs at the captions'.
        {1000, 750, endCaptionFontHeight, clericalScriptFace, winCaption, 225, 200},
        {1000, 750, endCaptionFontHeight, clericalScriptFace, loseCaption, 210, 250},
        {640, 480, titleGlyphFontHeight, clericalScriptFace, glyphHit, 200, 100},
        // The small font at its own height on a picture a little smaller than the field.
        {780, 585, smallFontHeight, regularScriptFace, ruleLine5, 180, 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                     gdi::GbkToUtf8(c.text));
        standin::SetPictureSize(c.width, c.height);
        standin::PresentPicture();
        standin::EraseWithBrush(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        asked.clear();
        Draw(c.fontHeight, c.face, c.x, c.y, c.text);

        standin::Picture picture = standin::CurrentPicture();
        ASSERT_EQ(picture.width, c.width);
        gdi::FieldToPicture map{c.width, c.height};
        int scaledHeight = static_cast<int>(std::lround(c.fontHeight * c.height / 600.0));
        gdi::SizedFont* field = gdi::OpenSizedFont(c.face, c.fontHeight);
        std::vector<uint32_t> codes;
        gdi::DecodeGbk(c.text, static_cast<int>(strlen(c.text)), &codes);
        long long x = c.x;
        for (uint32_t code : codes) {
            long long advance = gdi::GlyphOf(field, code).advance;
            if (code != ' ') {
                EXPECT_EQ(asked.count({scaledHeight, code}), 1u)
                    << "U+" << std::hex << code << " not asked of the glyph source";
                bool ink = false;
                for (long long row = map.Y(c.y); row < map.Y(c.y + gdi::CellHeight(field)); ++row) {
                    for (long long column = map.X(x); column < map.X(x + advance); ++column) {
                        ink = ink || picture.pixels[row * picture.pitch + column] != 0;
                    }
                }
                EXPECT_TRUE(ink) << "U+" << std::hex << code << " missing at field x " << std::dec
                                 << x;
            }
            x += advance;
        }
    }
}

// The field's own pixels are the table's whatever the picture's size, and at the field's size
// the glyph source is never asked.
TEST_F(FontTablePicture, TheFieldsTextsStayTheTables) {
    Draw(endDetailFontHeight, clericalScriptFace, 200, 350, "Effective scores:   12.3");
    Draw(smallFontHeight, regularScriptFace, 150, 300, ruleLine1);
    EXPECT_TRUE(asked.empty());
    const uint32_t* pixels = standin::Framebuffer();
    std::vector<uint32_t> field(pixels, pixels + 800 * 600);

    standin::EraseWithBrush(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    standin::SetPictureSize(2133, 1600);
    standin::PresentPicture();
    Draw(endDetailFontHeight, clericalScriptFace, 200, 350, "Effective scores:   12.3");
    Draw(smallFontHeight, regularScriptFace, 150, 300, ruleLine1);
    EXPECT_FALSE(asked.empty());
    EXPECT_TRUE(std::equal(field.begin(), field.end(), standin::Framebuffer()));
}

} // namespace
