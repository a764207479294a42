// The rows the software GDI reports drawn on, which the host is given with each picture: a host
// shows only those it is given, so a changed row left out would stay stale on the screen.
#include "tests/gdi/gdi_fixture.h"

#include "platform/host.h"
#include "platform/standin.h"
#include "screens/texts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int rows = standin::framebufferHeight;

// The bands taken, one flag a row of the picture, after checking that they come in order and
// apart.
std::vector<uint8_t> TakeRows() {
    std::vector<standin::RowBand> bands{{7, 9}}; // emptied by the take
    standin::TakeBandsDrawn(&bands);
    int height = standin::CurrentPicture().height;
    std::vector<uint8_t> drawn(static_cast<size_t>(height), 0);
    int after = -1;
    for (const standin::RowBand& band : bands) {
        EXPECT_GT(band.first, after) << "bands out of order or touching";
        EXPECT_LT(band.first, band.end);
        for (int y = std::max(band.first, 0); y < std::min(band.end, height); ++y) {
            drawn[static_cast<size_t>(y)] = 1;
        }
        after = band.end;
    }
    EXPECT_LE(after, height);
    return drawn;
}

HFONT MakeFont(int height, const char* face) {
    return CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
}

std::vector<uint32_t> PictureRows() {
    standin::Picture picture = standin::CurrentPicture();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = picture.pixels + static_cast<size_t>(y) * picture.pitch;
        pixels.insert(pixels.end(), row, row + picture.width);
    }
    return pixels;
}

// Each drawing call against the picture's rows that changed: every one of them must be
// reported, and nothing outside the rows of the call's box (or its text's glyphs): [top, bottom)
// of the field, on a picture of another size the rows under them and one more on each side,
// where a pixel below the field's size may land.
void ExpectEveryChangedRowReported(int pictureWidth, int pictureHeight) {
    struct Case {
        const char* what;
        std::function<void(HDC)> draw;
        int top;
        int bottom;
    };
    HDC dc = standin::WindowDC();
    HFONT kai = MakeFont(48, regularScriptFace);
    HFONT li = MakeFont(30, clericalScriptFace);
    HPEN dotted = CreatePen(PS_DOT, 1, 0xFFFFFF);
    auto text = [](HFONT font, int mode, int x, int y, const char* gbk) {
        return [=](HDC dc) {
            SelectObject(dc, font);
            SetBkMode(dc, mode);
            TextOutA(dc, x, y, gbk, static_cast<int>(strlen(gbk)));
        };
    };
    auto level = [](int y) {
        return [y](HDC dc) {
            MoveToEx(dc, 0, y, nullptr);
            LineTo(dc, 799, y);
        };
    };
    const Case cases[] = {
        {"filled box", [](HDC dc) { Rectangle(dc, 10, 20, 50, 40); }, 20, 40},
        {"reversed edges, dotted pen",
         [&](HDC dc) {
             SelectObject(dc, dotted);
             Rectangle(dc, 50, 140, 10, 120);
         },
         120, 140},
        {"ellipse", [](HDC dc) { Ellipse(dc, 100, 100, 160, 151); }, 100, 151},
        {"small ellipse", [](HDC dc) { Ellipse(dc, 300, 301, 310, 311); }, 301, 311},
        {"steep line down",
         [](HDC dc) {
             MoveToEx(dc, 5, 5, nullptr);
             LineTo(dc, 9, 80);
         },
         5, 81},
        {"steep line up",
         [](HDC dc) {
             MoveToEx(dc, 30, 90, nullptr);
             LineTo(dc, 33, 2);
         },
         2, 91},
        {"level line", level(300), 300, 301},
        {"floor line", level(561), 561, 562},
        {"level line at the top", level(0), 0, 1},
        {"level line at the bottom", level(599), 599, 600},
        {"box over the bottom edge", [](HDC dc) { Rectangle(dc, -100, 590, 100, 2000); }, 590,
         rows},
        {"box over everything", [](HDC dc) { Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
         0, rows},
        {"box off the field", [](HDC dc) { Rectangle(dc, 10, -50, 50, -10); }, 0, 0},
        {"opaque text", text(kai, OPAQUE, 200, 400, regularScriptFace), 380, 470},
        {"text over the top edge", text(kai, TRANSPARENT, 200, -20, "\xB7\xD6gy"), 0, 50},
        {"text across the bottom edge", text(li, TRANSPARENT, 600, 585, clericalScriptFace), 560,
         rows},
        {"erase",
         [](HDC) { standin::EraseWithBrush(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); }, 0,
         rows},
    };
    standin::SetPictureSize(pictureWidth, pictureHeight);
    TakeRows();
    standin::Picture picture = standin::CurrentPicture();
    ASSERT_EQ(picture.width, pictureWidth);
    ASSERT_EQ(picture.height, pictureHeight);
    bool scaled = pictureWidth != standin::framebufferWidth || pictureHeight != rows;
    auto pictureRow = [&](int y) {
        return static_cast<int>(std::floor((2.0 * y * pictureHeight + rows) / (2 * rows)));
    };
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SetTextColor(dc, 0xFFFFFF);
    SetBkColor(dc, 0x0000FF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::EraseWithBrush(static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        TakeRows();
        std::vector<uint32_t> before = PictureRows();
        c.draw(dc);
        std::vector<uint8_t> drawn = TakeRows();
        std::vector<uint32_t> after = PictureRows();
        int top = scaled ? pictureRow(c.top) - 1 : c.top;
        int bottom = scaled ? pictureRow(c.bottom) + 1 : c.bottom;
        int changedRows = 0;
        for (int y = 0; y < pictureHeight; ++y) {
            auto row = static_cast<long>(y) * pictureWidth;
            bool changed = !std::equal(after.begin() + row, after.begin() + row + pictureWidth,
                                       before.begin() + row);
            changedRows += changed ? 1 : 0;
            ASSERT_TRUE(drawn[y] == 0 || drawn[y] == 1) << "row " << y;
            EXPECT_TRUE(!changed || drawn[y] == 1) << "row " << y << " not reported";
            EXPECT_TRUE(drawn[y] == 0 || (y >= top && y < bottom))
                << "row " << y << " reported outside [" << top << ", " << bottom << ")";
        }
        EXPECT_EQ(changedRows > 0, c.bottom > c.top);
        SelectObject(dc, GetStockObject(WHITE_PEN));
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(kai);
    DeleteObject(li);
    DeleteObject(dotted);
}

TEST_F(GdiTest, EveryRowADrawingChangesIsReportedAndNoRowOutsideItsBox) {
    ExpectEveryChangedRowReported(standin::framebufferWidth, rows);
}

// On a picture of another size, below the field's as above it, where a one-pixel line lands on
// the row under its middle.
TEST_F(GdiTest, EveryPictureRowADrawingChangesIsReported) {
    const int sizes[][2] = {{200, 150}, {346, 259}, {560, 420},  {664, 498},
                            {799, 599}, {801, 601}, {1000, 750}, {2133, 1600}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        ExpectEveryChangedRowReported(size[0], size[1]);
    }
}

// What a host is given is forgotten; an erase and a reset report the whole field again.
TEST_F(GdiTest, RowsTakenAreForgottenUntilDrawnAgain) {
    std::vector<uint8_t> all(rows, 1);
    EXPECT_EQ(TakeRows(), all) << "after a reset";
    EXPECT_EQ(TakeRows(), std::vector<uint8_t>(rows, 0));
    Rectangle(dc, 0, 598, 10, 700);
    Rectangle(dc, 0, 3, 10, 5);
    std::vector<uint8_t> drawn(rows, 0);
    drawn[3] = drawn[4] = drawn[598] = drawn[599] = 1;
    EXPECT_EQ(TakeRows(), drawn);
    standin::EraseWithBrush(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(TakeRows(), all) << "after an erase";
}

} // namespace
