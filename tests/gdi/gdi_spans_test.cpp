// The rasteriser's span writes, which use vector stores with unaligned ends: every length at
// every alignment writes exactly its own pixels, with the wide stores and with the narrow ones.
#include "platform/gdi/gdi_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t guard = 0x00ABCDEF; // no colour drawn here
constexpr uint32_t pen = 0x00FF0000;
constexpr uint32_t fill = 0x000000FF;

// A canvas of its own, the guard colour all round, wide enough for a few blocks of either width.
class GdiSpans : public ::testing::TestWithParam<bool> {
  protected:
    static constexpr int width = 80;
    static constexpr int height = 12;

    void SetUp() override { gdi::UseNarrowStoresForTest(GetParam()); }
    void TearDown() override { gdi::UseNarrowStoresForTest(false); }

    gdi::Canvas Fresh() {
        pixels.assign(width * height, guard);
        return gdi::Canvas{pixels.data(), width, height};
    }
    uint32_t At(int x, int y) const { return pixels[y * width + x]; }

    std::vector<uint32_t> pixels;
};

TEST_P(GdiSpans, FillsWriteTheirSpanAndNothingElse) {
    for (int left = 0; left < 17; ++left) {
        for (int length = 0; left + length <= width; ++length) {
            gdi::Canvas canvas = Fresh();
            gdi::FillBox(canvas, left, 1, left + length, 3, fill);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    bool inside = y >= 1 && y < 3 && x >= left && x < left + length;
                    ASSERT_EQ(At(x, y), inside ? fill : guard)
                        << "span " << left << " + " << length << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_P(GdiSpans, RectanglesOfEverySizeHaveTheirOutlineAndFill) {
    gdi::Pen solid{gdi::PenStyle::solid, pen, 0, true};
    for (bool filled : {true, false}) {
        for (int left = -2; left < 10; ++left) {
            for (int w = 1; left + w <= width + 2; ++w) { // past both sides
                for (int h : {1, 2, 5}) {
                    gdi::Canvas canvas = Fresh();
                    gdi::DrawRectangle(canvas, left, 3, left + w, 3 + h, solid,
                                       gdi::Fill{filled, fill});
                    for (int y = 0; y < height; ++y) {
                        for (int x = 0; x < width; ++x) {
                            bool in = x >= left && x < left + w && y >= 3 && y < 3 + h;
                            bool edge = x == left || x == left + w - 1 || y == 3 || y == 2 + h;
                            uint32_t expected = !in || (w == 1 && h == 1) ? guard
                                                : edge                    ? pen
                                                : filled                  ? fill
                                                                          : guard;
                            ASSERT_EQ(At(x, y), expected) << "box " << left << " " << w << "x" << h
                                                          << " at " << x << ", " << y;
                        }
                    }
                }
            }
        }
    }
}

// Kept text rows: given pixels between two runs of the margin colour, clipped at both sides.
TEST_P(GdiSpans, MarginedBoxesAreCopiedExactlyAndClipped) {
    constexpr int boxWidth = 61;
    struct Span {
        int from, to;
    };
    const Span spans[] = {{0, 0}, {0, 61}, {0, 1}, {60, 61}, {7, 8}, {3, 40}, {9, 17}, {30, 30}};
    constexpr int boxHeight = sizeof spans / sizeof spans[0];
    std::vector<uint32_t> given;
    for (int i = 0; i < boxWidth * boxHeight; ++i) {
        given.push_back(0x00010000u * static_cast<uint32_t>(i + 1));
    }
    std::vector<gdi::MarginedRow> rows;
    for (int y = 0; y < boxHeight; ++y) {
        rows.push_back(gdi::MarginedRow{spans[y].from, spans[y].to, &given[y * boxWidth]});
    }
    for (int x : {-61, -60, -33, -8, -1, 0, 1, 5, 9, 19, 20, 40, 79, 80}) {
        for (int y : {-8, -3, 0, 4, 11, 12}) {
            gdi::Canvas canvas = Fresh();
            gdi::DrawMarginedBox(canvas, x, y, rows.data(), boxWidth, boxHeight, fill);
            for (int py = 0; py < height; ++py) {
                for (int px = 0; px < width; ++px) {
                    int col = px - x;
                    int row = py - y;
                    uint32_t expected = guard;
                    if (col >= 0 && col < boxWidth && row >= 0 && row < boxHeight) {
                        const Span& span = spans[row];
                        expected = col >= span.from && col < span.to
                                       ? given[row * boxWidth + (col - span.from)]
                                       : fill;
                    }
                    ASSERT_EQ(At(px, py), expected)
                        << "box at " << x << ", " << y << ": pixel " << px << ", " << py;
                }
            }
        }
    }
}

// Ellipses are checked against the platform elsewhere; here the two store widths must agree.
TEST(GdiSpansBothWidths, EllipsesAreTheSameWithEither) {
    struct Box {
        int left, top, right, bottom;
    };
    const Box boxes[] = {{3, 1, 13, 11},  {-4, -3, 40, 9}, {10, 2, 75, 12},
                         {60, 5, 95, 30}, {0, 0, 2, 5},    {5, 5, 6, 12}};
    const gdi::Pen pens[] = {{gdi::PenStyle::solid, pen, 0, true},
                             {gdi::PenStyle::none, 0, 0, true},
                             {gdi::PenStyle::dotted, pen, guard, true}};
    for (const Box& b : boxes) {
        for (const gdi::Pen& outline : pens) {
            for (bool filled : {true, false}) {
                std::vector<uint32_t> drawn[2];
                for (bool narrow : {false, true}) {
                    gdi::UseNarrowStoresForTest(narrow);
                    std::vector<uint32_t>& pixels = drawn[narrow ? 1 : 0];
                    pixels.assign(80 * 12, guard);
                    gdi::DrawEllipse(gdi::Canvas{pixels.data(), 80, 12}, b.left, b.top, b.right,
                                     b.bottom, outline, gdi::Fill{filled, fill});
                }
                gdi::UseNarrowStoresForTest(false);
                EXPECT_TRUE(drawn[0] == drawn[1])
                    << b.left << " " << b.top << " " << b.right << " " << b.bottom << " pen "
                    << int(outline.style) << " fill " << filled;
                bool drawsAnything = outline.style != gdi::PenStyle::none || filled;
                EXPECT_EQ(std::count(drawn[0].begin(), drawn[0].end(), guard) < 80 * 12,
                          drawsAnything);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StoreWidths, GdiSpans, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Narrow" : "Widest";
                         });

} // namespace
