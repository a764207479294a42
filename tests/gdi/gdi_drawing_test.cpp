// The software GDI's shapes: rectangle and ellipse coverage, pen lines and dots, and clipping
// at the framebuffer's edges whatever the coordinates.
#include "tests/gdi/gdi_fixture.h"

#include <climits>

namespace {

class GdiDrawing : public GdiTest {
  protected:
    void SetUp() override {
        GdiTest::SetUp();
        FillFramebuffer(canvasPixel);
        greyBrush = CreateSolidBrush(0x969696);
        SelectObject(dc, greyBrush);
        SelectObject(dc, GetStockObject(WHITE_PEN));
    }
    HBRUSH greyBrush = nullptr;
};

TEST_F(GdiDrawing, RectangleCoversLeftToRightMinusOneWithOutlineAndFill) {
    struct Case {
        int left, top, right, bottom;
        const char* picture; // the 7 x 6 area at the origin
    };
    const Case cases[] = {
        {1, 1, 6, 5, ".......\n.WWWWW.\n.WgggW.\n.WgggW.\n.WWWWW.\n.......\n"},
        {6, 5, 1, 1, ".......\n.WWWWW.\n.WgggW.\n.WgggW.\n.WWWWW.\n.......\n"}, // reversed
        {1, 1, 3, 3, ".......\n.WW....\n.WW....\n.......\n.......\n.......\n"},
        {1, 1, 2, 5, ".......\n.W.....\n.W.....\n.W.....\n.W.....\n.......\n"},
        {1, 1, 3, 5, ".......\n.WW....\n.WW....\n.WW....\n.WW....\n.......\n"}, // no fill
        {1, 1, 6, 3, ".......\n.WWWWW.\n.WWWWW.\n.......\n.......\n.......\n"},
        // Cut off at the framebuffer's left and top edges: no left side, no top edge.
        {-2, -1, 4, 3, "gggW...\ngggW...\nWWWW...\n.......\n.......\n.......\n"},
        {1, 1, 2, 2, ".......\n.......\n.......\n.......\n.......\n.......\n"}, // 1 x 1
        {1, 1, 1, 5, ".......\n.......\n.......\n.......\n.......\n.......\n"}, // empty
        {1, 3, 6, 3, ".......\n.......\n.......\n.......\n.......\n.......\n"}, // empty
    };
    for (const Case& c : cases) {
        FillFramebuffer(canvasPixel);
        EXPECT_TRUE(Rectangle(dc, c.left, c.top, c.right, c.bottom));
        EXPECT_EQ(Picture(0, 0, 7, 6), c.picture)
            << c.left << " " << c.top << " " << c.right << " " << c.bottom;
    }
}

TEST_F(GdiDrawing, NullPenAndNullBrushLeaveOutOutlineOrFill) {
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, 5, 4);
    SelectObject(dc, greyBrush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    // Without an outline the fill reaches the top and left edges but not the right and bottom.
    Rectangle(dc, 6, 0, 11, 4);
    EXPECT_EQ(Picture(0, 0, 12, 5), "WWWWW.gggg..\n"
                                    "W...W.gggg..\n"
                                    "W...W.gggg..\n"
                                    "WWWWW.......\n"
                                    "............\n");
}

TEST_F(GdiDrawing, BallEllipseHasThePlatformsPixels) {
    // vod's ball: black outline, white fill, 10 x 10, as the platform draws it.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, 395, 295, 405, 305);
    EXPECT_EQ(Picture(394, 294, 12, 12), "............\n"
                                         "....BBBB....\n"
                                         "...BWWWWB...\n"
                                         "..BWWWWWWB..\n"
                                         ".BWWWWWWWWB.\n"
                                         ".BWWWWWWWWB.\n"
                                         ".BWWWWWWWWB.\n"
                                         ".BWWWWWWWWB.\n"
                                         "..BWWWWWWB..\n"
                                         "...BWWWWB...\n"
                                         "....BBBB....\n"
                                         "............\n");
    // The reversed box is the same ellipse, which is how the ball is erased.
    FillFramebuffer(canvasPixel);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, 405, 305, 395, 295);
    EXPECT_EQ(Pixel(399, 295), 0x000000u);
    EXPECT_EQ(Pixel(399, 300), 0xFFFFFFu);
}

TEST_F(GdiDrawing, SmallEllipses) {
    struct Case {
        int w, h;
        const char* picture; // the box itself
    };
    const Case cases[] = {
        {1, 1, ".\n"},
        {2, 2, "WW\nWW\n"},
        {3, 3, ".W.\nWgW\n.W.\n"},
        {6, 6, "..WW..\n.WggW.\nWggggW\nWggggW\n.WggW.\n..WW..\n"},
        {5, 1, "WWWWW\n"},
        {11, 6, "...WWWWW...\n.WWgggggWW.\nWgggggggggW\nWgggggggggW\n.WWgggggWW.\n...WWWWW...\n"},
    };
    for (const Case& c : cases) {
        FillFramebuffer(canvasPixel);
        Ellipse(dc, 10, 10, 10 + c.w, 10 + c.h);
        EXPECT_EQ(Picture(10, 10, c.w, c.h), c.picture) << c.w << " x " << c.h;
        EXPECT_EQ(Picture(9, 9, c.w + 2, 1), std::string(c.w + 2, '.') + "\n");
    }
}

TEST_F(GdiDrawing, LinesLeaveOutTheEndPointAndRoundHalvesToTheSmallerCoordinate) {
    POINT previous{};
    MoveToEx(dc, 3, 3, nullptr);
    EXPECT_TRUE(MoveToEx(dc, 0, 0, &previous));
    EXPECT_EQ(previous.x, 3);
    EXPECT_EQ(previous.y, 3);
    LineTo(dc, 4, 2); // the position moves on: the next line starts here
    LineTo(dc, 4, 5);
    EXPECT_EQ(Picture(0, 0, 6, 6), "WW....\n"
                                   "..WW..\n"
                                   "....W.\n"
                                   "....W.\n"
                                   "....W.\n"
                                   "......\n");
    // The same slope run backwards takes the other pixel at each exact half.
    FillFramebuffer(canvasPixel);
    MoveToEx(dc, 4, 2, nullptr);
    LineTo(dc, 0, 0);
    EXPECT_EQ(Picture(0, 0, 6, 3), ".W....\n..WW..\n....W.\n");
}

TEST_F(GdiDrawing, DottedFloorLineHasBackgroundColouredGaps) {
    // vod's miss-time floor line: red dots, black gaps (the background colour), whole width.
    HPEN dots = CreatePen(PS_DOT, 1, 0x0000FF);
    SelectObject(dc, dots);
    SetBkColor(dc, 0x000000);
    MoveToEx(dc, 0, 561, nullptr);
    LineTo(dc, 800, 561);
    for (int x = 0; x < 800; ++x) {
        ASSERT_EQ(Pixel(x, 561), x % 6 < 3 ? 0xFF0000u : 0x000000u) << x;
    }
    EXPECT_EQ(Pixel(0, 560), canvasPixel);
    EXPECT_EQ(Pixel(0, 562), canvasPixel);
    // Every line starts its own pattern; the transparent mode leaves the gaps alone.
    FillFramebuffer(canvasPixel);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 4, 0);
    LineTo(dc, 4, 8);
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 6, 0, nullptr);
    LineTo(dc, 14, 0);
    EXPECT_EQ(Picture(0, 0, 15, 1), "RRRBR.RRR...RR.\n");
    EXPECT_EQ(Picture(4, 0, 1, 9), "R\nR\nR\nB\nB\nB\nR\nR\n.\n");
}

TEST_F(GdiDrawing, NothingIsWrittenOutsideTheFramebufferWhateverTheCoordinates) {
    struct Box {
        int left, top, right, bottom;
    };
    const Box boxes[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
        {-10, -10, 20, 20},
        {790, 590, 810, 610},
        {INT_MIN, 100, INT_MIN + 5, 200},
        {INT_MAX - 5, 100, INT_MAX, 200},
        {-1000000000, 300, 1000000000, 301},
        {INT_MIN, INT_MIN, 0, 0},
    };
    SelectObject(dc, GetStockObject(NULL_PEN));
    for (const Box& b : boxes) {
        Rectangle(dc, b.left, b.top, b.right, b.bottom);
        Ellipse(dc, b.left, b.top, b.right, b.bottom);
    }
    SelectObject(dc, CreatePen(PS_DOT, 1, 0x0000FF));
    for (const Box& b : boxes) {
        Rectangle(dc, b.left, b.top, b.right, b.bottom);
        Ellipse(dc, b.left, b.top, b.right, b.bottom);
        MoveToEx(dc, b.left, b.top, nullptr);
        LineTo(dc, b.right, b.bottom);
    }
    // Built with AddressSanitizer, a stray write fails here; the visible parts must be right.
    FillFramebuffer(canvasPixel);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, INT_MIN, 300, nullptr);
    LineTo(dc, INT_MAX, 300);
    MoveToEx(dc, 400, INT_MAX, nullptr);
    LineTo(dc, 400, INT_MIN);
    for (int x = 0; x < 800; ++x) {
        ASSERT_EQ(Pixel(x, 300), 0xFFFFFFu) << x;
    }
    for (int y = 0; y < 600; ++y) {
        ASSERT_EQ(Pixel(400, y), 0xFFFFFFu) << y;
    }
    // A box far larger than the field: its outline is outside, its fill covers everything.
    SelectObject(dc, greyBrush);
    Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(Pixel(0, 0), 0x969696u);
    EXPECT_EQ(Pixel(799, 599), 0x969696u);
    FillFramebuffer(canvasPixel);
    Ellipse(dc, -1000000, -1000000, 1000000, 1000000);
    EXPECT_EQ(Pixel(0, 0), 0x969696u);
    EXPECT_EQ(Pixel(799, 599), 0x969696u);
    // Clipped at the edges, the visible part is what an unclipped drawing would show.
    FillFramebuffer(canvasPixel);
    Rectangle(dc, 797, 597, 803, 603);
    EXPECT_EQ(Picture(796, 596, 4, 4), "....\n.WWW\n.Wgg\n.Wgg\n");
}

} // namespace
