// The game's shapes drawn on a picture of every size from a quarter of the field's up to it, and
// of other aspects: the floor line, solid and dotted, a brick, the paddle and the ball each keep
// their pixels however the picture's pixel edges fall around them.
#include "platform/gdi/gdi_raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t black = 0x000000;
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t red = 0xFF0000;
constexpr uint32_t green = 0x00CD00;

struct Picture {
    gdi::FieldToPicture map;
    std::vector<uint32_t> pixels;

    explicit Picture(int width, int height)
        : map{width, height}, pixels(static_cast<size_t>(width) * height, black) {}
    gdi::Canvas Canvas() { return gdi::Canvas{pixels.data(), map.width, map.height}; }
    uint32_t At(long long x, long long y) const {
        return pixels[static_cast<size_t>(y) * map.width + static_cast<size_t>(x)];
    }
    int CountInRow(long long y, uint32_t colour) const {
        int count = 0;
        for (long long x = 0; x < map.width; ++x) {
            count += At(x, y) == colour ? 1 : 0;
        }
        return count;
    }
};

// A rectangle's outline (white here, to be seen) keeps a pixel or more at each of its scaled
// edges and the fill lies between, reaching within a pixel of its own scaled edges; along an axis
// of under three pixels the fill takes it all.
void ExpectBox(const Picture& picture, const char* what, int left, int top, int right, int bottom) {
    const gdi::FieldToPicture& map = picture.map;
    long long x0 = map.X(left), x1 = map.X(right), y0 = map.Y(top), y1 = map.Y(bottom);
    long long midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
    ASSERT_EQ(picture.At(midX, midY), green) << what << ": no fill in its middle";
    for (auto [from, to, along] : {std::tuple{x0, x1, true}, std::tuple{y0, y1, false}}) {
        auto at = [&](long long v) { return along ? picture.At(v, midY) : picture.At(midX, v); };
        long long fillFrom = along ? midX : midY;
        long long fillTo = fillFrom;
        while (fillFrom > from && at(fillFrom - 1) == green) {
            --fillFrom;
        }
        while (fillTo + 1 < to && at(fillTo + 1) == green) {
            ++fillTo;
        }
        if (to - from < 3) {
            EXPECT_EQ(fillTo + 1 - fillFrom, to - from) << what << ": the fill takes it all";
            continue;
        }
        EXPECT_GT(fillFrom, from) << what << ": no outline before the fill";
        EXPECT_LT(fillTo, to - 1) << what << ": no outline after the fill";
        for (long long v = from; v < to; ++v) {
            if (v < fillFrom || v > fillTo) {
                EXPECT_EQ(at(v), white) << what << ": a gap in the outline at " << v;
            }
        }
        long long innerFrom = along ? map.X(left + 1) : map.Y(top + 1);
        long long innerTo = along ? map.X(right - 1) : map.Y(bottom - 1);
        EXPECT_LE(std::abs(fillFrom - innerFrom), 1) << what;
        EXPECT_LE(std::abs(fillTo + 1 - innerTo), 1) << what;
    }
}

void ExpectGameShapes(int width, int height) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    gdi::Pen solidWhite{gdi::PenStyle::solid, white, black, true};
    gdi::Pen dottedRed{gdi::PenStyle::dotted, red, black, true};
    gdi::Pen blackPen{gdi::PenStyle::solid, black, black, true};

    Picture floor(width, height);
    gdi::DrawScaledLine(floor.Canvas(), floor.map, 0, 561, 800, 561, solidWhite, 0);
    gdi::PictureSpan rows = floor.map.Rows(561, 562);
    ASSERT_LT(rows.first, rows.end);
    EXPECT_EQ(floor.CountInRow(rows.first, white), width) << "the floor line is not whole";
    gdi::DrawScaledLine(floor.Canvas(), floor.map, 0, 561, 800, 561, dottedRed, 0);
    // Three field pixels on, three off: a dot at least every other pixel of the period.
    EXPECT_GE(floor.CountInRow(rows.first, red), width / 8) << "the dotted line's dots are gone";
    EXPECT_GE(floor.CountInRow(rows.first, black), width / 8) << "the dotted line's gaps are gone";

    Picture boxes(width, height);
    gdi::DrawScaledRectangle(boxes.Canvas(), boxes.map, 60, 40, 150, 80, solidWhite,
                             gdi::Fill{true, green});
    gdi::DrawScaledRectangle(boxes.Canvas(), boxes.map, 350, 560, 430, 570, solidWhite,
                             gdi::Fill{true, green});
    ExpectBox(boxes, "brick", 60, 40, 150, 80);
    ExpectBox(boxes, "paddle", 350, 560, 430, 570);

    // The ball at every phase of the picture's pixel edges: its white fill shows in its box.
    Picture balls(width, height);
    const gdi::FieldToPicture& map = balls.map;
    for (int x = 300; x < 316; ++x) {
        for (int y = 300; y < 316; ++y) {
            gdi::Canvas canvas = balls.Canvas();
            long long left = map.X(x - 5) - 1, top = map.Y(y - 5) - 1;
            long long right = map.X(x + 5) + 1, bottom = map.Y(y + 5) + 1;
            gdi::FillBox(canvas, left, top, right, bottom, black);
            gdi::DrawScaledEllipse(canvas, map, x - 5, y - 5, x + 5, y + 5, blackPen,
                                   gdi::Fill{true, white});
            bool shows = false;
            for (long long row = top; row < bottom; ++row) {
                for (long long column = left; column < right; ++column) {
                    shows = shows || balls.At(column, row) == white;
                }
            }
            EXPECT_TRUE(shows) << "the ball at " << x << ", " << y << " is gone";
        }
    }
}

TEST(PictureSizes, EveryShapeKeepsItsPixelsAtEverySizeBelowTheFields) {
    for (int height = 150; height <= 600; ++height) {
        ExpectGameShapes((height * 4 + 1) / 3, height);
    }
}

// A window of another aspect than the field's (a fullscreen one's picture keeps the field's, a
// resized window's may be a pixel off it), and sizes above the field's.
TEST(PictureSizes, EveryShapeKeepsItsPixelsAtOtherAspectsAndAboveTheFieldsSize) {
    for (auto [width, height] :
         {std::pair{800, 150}, std::pair{200, 600}, std::pair{801, 599}, std::pair{799, 601},
          std::pair{1001, 750}, std::pair{2133, 1600}, std::pair{4800, 3600}}) {
        ExpectGameShapes(width, height);
    }
}

} // namespace
