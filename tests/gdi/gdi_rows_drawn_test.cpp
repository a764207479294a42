// The rows the software GDI reports drawn on, which the host is given with each picture: a host
// shows only those it is given, so a changed row left out would stay stale on the screen.
#include "tests/gdi/gdi_fixture.h"

#include "platform/host.h"
#include "platform/standin.h"
#include "screens/texts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int rows = standin::framebufferHeight;
constexpr size_t fieldPixels = static_cast<size_t>(standin::framebufferWidth) * rows;

// The bands taken, one flag a row, after checking that they come in order and apart.
std::vector<uint8_t> TakeRows() {
    std::vector<standin::RowBand> bands{{7, 9}}; // emptied by the take
    standin::TakeBandsDrawn(&bands);
    std::vector<uint8_t> drawn(rows, 0);
    int after = -1;
    for (const standin::RowBand& band : bands) {
        EXPECT_GT(band.first, after) << "bands out of order or touching";
        EXPECT_LT(band.first, band.end);
        for (int y = std::max(band.first, 0); y < std::min(band.end, rows); ++y) {
            drawn[y] = 1;
        }
        after = band.end;
    }
    EXPECT_LE(after, rows);
    return drawn;
}

HFONT MakeFont(int height, const char* face) {
    return CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
}

// Each drawing call against the rows that changed: every one of them must be reported, and
// nothing outside [top, bottom), the rows of the call's box (or its text's glyphs).
TEST_F(GdiTest, EveryRowADrawingChangesIsReportedAndNoRowOutsideItsBox) {
    struct Case {
        const char* what;
        std::function<void(HDC)> draw;
        int top;
        int bottom;
    };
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
    const Case cases[] = {
        {"filled box", [](HDC dc) { Rectangle(dc, 10, 20, 50, 40); }, 20, 40},
        {"reversed edges, dotted pen",
         [&](HDC dc) {
             SelectObject(dc, dotted);
             Rectangle(dc, 50, 140, 10, 120);
         },
         120, 140},
        {"ellipse", [](HDC dc) { Ellipse(dc, 100, 100, 160, 151); }, 100, 151},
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
        {"level line",
         [](HDC dc) {
             MoveToEx(dc, 0, 300, nullptr);
             LineTo(dc, 799, 300);
         },
         300, 301},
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
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SetTextColor(dc, 0xFFFFFF);
    SetBkColor(dc, 0x0000FF);
    for (const Case& c : cases) {
        FillFramebuffer(canvasPixel);
        TakeRows();
        std::vector<uint32_t> before(standin::Framebuffer(), standin::Framebuffer() + fieldPixels);
        c.draw(dc);
        std::vector<uint8_t> drawn = TakeRows();
        int changedRows = 0;
        for (int y = 0; y < rows; ++y) {
            const uint32_t* now = standin::Framebuffer() + y * standin::framebufferWidth;
            bool changed = !std::equal(now, now + standin::framebufferWidth,
                                       before.begin() + y * standin::framebufferWidth);
            changedRows += changed ? 1 : 0;
            ASSERT_TRUE(drawn[y] == 0 || drawn[y] == 1) << c.what << ", row " << y;
            EXPECT_TRUE(!changed || drawn[y] == 1) << c.what << ": row " << y << " not reported";
            EXPECT_TRUE(drawn[y] == 0 || (y >= c.top && y < c.bottom))
                << c.what << ": row " << y << " reported outside [" << c.top << ", " << c.bottom
                << ")";
        }
        EXPECT_EQ(changedRows > 0, c.bottom > c.top) << c.what;
        SelectObject(dc, GetStockObject(WHITE_PEN));
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(kai);
    DeleteObject(li);
    DeleteObject(dotted);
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
