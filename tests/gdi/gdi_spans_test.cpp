// The rasteriser's spans and boxes: every length at every column, and rectangles of every width
// up to and past both sides, write exactly their own pixels.
#include "platform/gdi/gdi_raster.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t guard = 0x00ABCDEF; // no colour drawn here
constexpr uint32_t pen = 0x00FF0000;
constexpr uint32_t fill = 0x000000FF;

// A canvas of its own, the guard colour all round.
class GdiSpans : public ::testing::Test {
  protected:
    static constexpr int width = 80;
    static constexpr int height = 12;

    // Call this before each drawing: it repaints the whole buffer with the guard colour. The
    // canvas only points into the vector, so the pixels drawn through it are those At reads.
    gdi::Canvas Fresh() {
        pixels.assign(width * height, guard);
        return gdi::Canvas{pixels.data(), width, height};
    }
    uint32_t At(int x, int y) const { return pixels[y * width + x]; }

    std::vector<uint32_t> pixels;
};

// Right and bottom are exclusive, and a length of 0 must write nothing. Rows 0 and 3 and the
// columns beside the span catch a write that runs over.
TEST_F(GdiSpans, FillsWriteTheirSpanAndNothingElse) {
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

// The expected colour is worked out for every pixel from the unclipped box, so clipping must not
// move an edge. With left -2 and width 5, the left edge is off the canvas, columns 0 and 1 are
// interior and column 2 is the right edge.
TEST_F(GdiSpans, RectanglesOfEverySizeHaveTheirOutlineAndFill) {
    gdi::Pen solid{gdi::PenStyle::solid, pen, 0, true};
    for (bool filled : {true, false}) {
        for (int left = -2; left < 10; ++left) {
            // Right edges reach 82 on a canvas 80 wide, so the widest boxes lose their right
            // outline as well.
            for (int w = 1; left + w <= width + 2; ++w) { // past both sides
                // Heights 1 and 2 are all outline; height 5 leaves three interior rows, 4 to 6.
                for (int h : {1, 2, 5}) {
                    gdi::Canvas canvas = Fresh();
                    gdi::DrawRectangle(canvas, left, 3, left + w, 3 + h, solid,
                                       gdi::Fill{filled, fill});
                    for (int y = 0; y < height; ++y) {
                        for (int x = 0; x < width; ++x) {
                            bool in = x >= left && x < left + w && y >= 3 && y < 3 + h;
                            bool edge = x == left || x == left + w - 1 || y == 3 || y == 2 + h;
                            // A box of one pixel draws nothing, not even its outline, while 1 x 2
                            // and 2 x 1 are all pen. An unfilled box leaves its interior
                            // untouched.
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

} // namespace
