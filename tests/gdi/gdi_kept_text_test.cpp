// Texts the software GDI keeps finished: drawn again, a text has exactly the pixels of the same
// text drawn afresh, over whatever lies around its cells, and the cache stays within its bounds.
#include "tests/gdi/gdi_fixture.h"

#include "platform/gdi/text_runs.h"

#include <random>
#include <string>
#include <vector>

namespace {

const char kai[] = "\xBF\xAC\xCA\xE9";
const char li[] = "\xC1\xA5\xCA\xE9";
const char titleGlyphs[] = "\xB4\xF2\xD7\xA9\xBF\xE9"; // the title's three characters

HFONT MakeFont(int height, const char* face) {
    return CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
}

class GdiKeptText : public GdiTest {
  protected:
    void SetUp() override {
        GdiTest::SetUp();
        gdi::ForgetTextRuns();
    }
    void TearDown() override {
        gdi::ForgetTextRuns();
        GdiTest::TearDown();
    }
    // Noise everywhere: a glyph blended outside its cells shows what it was blended over.
    static void PaintNoise(unsigned seed) {
        std::mt19937 random(seed);
        uint32_t* pixels = standin::Framebuffer();
        for (int i = 0; i < standin::framebufferWidth * standin::framebufferHeight; ++i) {
            pixels[i] = random() & 0xFFFFFF;
        }
    }
    static std::vector<uint32_t> Screen() {
        const uint32_t* pixels = standin::Framebuffer();
        return {pixels, pixels + standin::framebufferWidth * standin::framebufferHeight};
    }
    static int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            count += a[i] != b[i] ? 1 : 0;
        }
        return count;
    }
    static int Runs() { return gdi::TextRunCacheInUse().runs; }
};

TEST_F(GdiKeptText, AKeptTextHasThePixelsOfOneDrawnAfresh) {
    struct Case {
        int height;
        const char* face;
        const char* text;
        int x, y;
        COLORREF textColour, background;
    };
    const Case cases[] = {
        // In this font "_" and "中" reach a row below the cells, and a last "Q" one column
        // past them.
        {15, kai, "gjpqy Your_scores:   35Q", 10, 10, 0xFFFFFF, 0x000000},
        {15, kai,
         "\xD6\xD0\xBF\xDB"
         "50\xB7\xD6!",
         -7, -5, 0xFFFFFF, 0x996633},                         // cut off
        {100, li, titleGlyphs, 650, 520, 0x0000FF, 0x000000}, // cut at bottom and right
        {30, li, "Effective scores:", 0, 585, 0x00FF00, 0x202020},
        {80, li, "YOU WIN!", 200, 250, 0xFF0000, 0xFFFFFF},
        {-11, "", "fj|Wq", 770, 100, 0x000000, 0xFFFFFF}, // any face, over the right edge
    };
    bool someOutsideTheCells = false;
    for (const Case& c : cases) {
        HFONT font = MakeFont(c.height, c.face);
        HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, c.textColour);
        SetBkColor(dc, c.background);
        int length = static_cast<int>(strlen(c.text));
        // Afresh, over the second noise.
        gdi::ForgetTextRuns();
        PaintNoise(2);
        std::vector<uint32_t> under = Screen();
        TextOutA(dc, c.x, c.y, c.text, length);
        std::vector<uint32_t> fresh = Screen();
        // Kept from a drawing over the first noise, then drawn over the second.
        gdi::ForgetTextRuns();
        PaintNoise(1);
        TextOutA(dc, c.x, c.y, c.text, length);
        EXPECT_EQ(Runs(), 1) << c.text;
        PaintNoise(2);
        TextOutA(dc, c.x, c.y, c.text, length);
        EXPECT_EQ(Runs(), 1) << c.text;
        EXPECT_EQ(Differences(Screen(), fresh), 0) << c.text;

        RECT cells;
        ASSERT_TRUE(standin::TextCellBox(c.x, c.y, c.text, length, &cells));
        for (int y = 0; y < standin::framebufferHeight; ++y) {
            for (int x = 0; x < standin::framebufferWidth; ++x) {
                int i = y * standin::framebufferWidth + x;
                bool inCells =
                    x >= cells.left && x < cells.right && y >= cells.top && y < cells.bottom;
                someOutsideTheCells |= !inCells && fresh[i] != under[i];
            }
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    EXPECT_TRUE(someOutsideTheCells) << "no case has glyph pixels outside its cells";
}

TEST_F(GdiKeptText, ColoursModesAndFontsAreNotMistakenForOneAnother) {
    SelectObject(dc, MakeFont(30, li));
    const char text[] = "Game time: 42";
    auto draw = [&](COLORREF colour, int mode) {
        SetTextColor(dc, colour);
        SetBkColor(dc, 0x000000);
        SetBkMode(dc, mode);
        PaintNoise(3);
        TextOutA(dc, 100, 100, text, 13);
        return Screen();
    };
    gdi::ForgetTextRuns();
    std::vector<uint32_t> red = draw(0x0000FF, OPAQUE);
    gdi::ForgetTextRuns();
    std::vector<uint32_t> transparent = draw(0x0000FF, TRANSPARENT);
    gdi::ForgetTextRuns();
    std::vector<uint32_t> white = draw(0xFFFFFF, OPAQUE);
    EXPECT_GT(Differences(white, red), 100);
    EXPECT_EQ(Differences(draw(0x0000FF, OPAQUE), red), 0);
    EXPECT_EQ(Differences(draw(0x0000FF, TRANSPARENT), transparent), 0);
    EXPECT_EQ(Runs(), 2); // text over its own cells only
    EXPECT_EQ(Differences(draw(0xFFFFFF, OPAQUE), white), 0);

    // With the fonts gone, the same text is cells without glyphs, not what was kept.
    standin::DisableFontsForTest(true);
    SetBkMode(dc, OPAQUE);
    PaintNoise(3);
    std::vector<uint32_t> under = Screen();
    TextOutA(dc, 100, 100, text, 13);
    std::vector<uint32_t> cellsOnly = Screen();
    RECT cells; // measured after drawing, so that the drawing is the first use without fonts
    ASSERT_TRUE(standin::TextCellBox(100, 100, text, 13, &cells));
    standin::DisableFontsForTest(false);
    for (int y = 0; y < standin::framebufferHeight; ++y) {
        for (int x = 0; x < standin::framebufferWidth; ++x) {
            int i = y * standin::framebufferWidth + x;
            bool inCells = x >= cells.left && x < cells.right && y >= cells.top && y < cells.bottom;
            ASSERT_EQ(cellsOnly[i], inCells ? 0u : under[i]) << x << ", " << y;
        }
    }
}

// The title makes its glyph font and releases it every frame: the next frame's font, of the same
// face and height, finds the texts kept by the last one.
TEST_F(GdiKeptText, FontsOfOneFaceAndHeightShareTheirKeptTexts) {
    for (int frame = 0; frame < 3; ++frame) {
        HFONT font = MakeFont(100, li);
        HGDIOBJ old = SelectObject(dc, font);
        TextOutA(dc, 350, 100, titleGlyphs + 2, 2);
        SelectObject(dc, old);
        EXPECT_TRUE(DeleteObject(font));
        EXPECT_EQ(Runs(), 1) << frame;
    }
    HFONT smaller = MakeFont(99, li);
    SelectObject(dc, smaller);
    TextOutA(dc, 350, 100, titleGlyphs + 2, 2);
    EXPECT_EQ(Runs(), 2);
}

TEST_F(GdiKeptText, TheCacheStaysWithinItsBounds) {
    auto withinBounds = [] {
        gdi::TextRunCacheUse use = gdi::TextRunCacheInUse();
        return use.runs <= gdi::maxTextRuns && use.bytes <= gdi::maxTextRunBytes;
    };
    SelectObject(dc, MakeFont(15, kai));
    for (int i = 0; i < 3 * gdi::maxTextRuns; ++i) {
        std::string text = "Your scores: " + std::to_string(i);
        TextOutA(dc, 10, 10, text.data(), static_cast<int>(text.size()));
        ASSERT_TRUE(withinBounds()) << i;
    }
    EXPECT_EQ(Runs(), gdi::maxTextRuns);
    // Big texts of thirteen different characters each, more of them than the bound holds.
    SelectObject(dc, MakeFont(100, li));
    for (int i = 0; i < 40; ++i) {
        std::string text;
        for (int k = 0; k < 13; ++k) {
            text += static_cast<char>(0xB0 + i / 6);
            text += static_cast<char>(0xA1 + (i % 6) * 15 + k);
        }
        TextOutA(dc, 0, 200, text.data(), static_cast<int>(text.size()));
        ASSERT_TRUE(withinBounds()) << i;
    }
    EXPECT_GT(gdi::TextRunCacheInUse().bytes, gdi::maxTextRunBytes / 2);
    EXPECT_LT(Runs(), gdi::maxTextRuns);
    // A text whose cells are too big to keep is drawn all the same.
    int runs = Runs();
    std::string huge;
    for (int k = 0; k < 30; ++k) {
        huge += titleGlyphs;
    }
    SetBkColor(dc, 0x996633);
    FillFramebuffer(canvasPixel);
    TextOutA(dc, 0, 300, huge.data(), static_cast<int>(huge.size()));
    EXPECT_EQ(Runs(), runs);
    int cellsAtTheRightEdge = 0;
    for (int x = 700; x < 800; ++x) {
        cellsAtTheRightEdge += Pixel(x, 300) == 0x336699 ? 1 : 0;
    }
    EXPECT_GT(cellsAtTheRightEdge, 50);
}

} // namespace
