// The hosts' scaler against an area-averaged reference of the same field, and whole
// multiples as plain repetition.
#include "platform/field/field_placement.h"
#include "platform/field/field_scaling.h"

#include "platform/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int fieldWidth = standin::framebufferWidth;
constexpr int fieldHeight = standin::framebufferHeight;

// Noise is the hardest picture for a scaler: every pixel differs from its neighbours. A few
// one-pixel white strokes on black, as in small text, show whether thin lines survive.
std::vector<uint32_t> TestField() {
    std::vector<uint32_t> field(static_cast<size_t>(fieldWidth) * fieldHeight);
    std::mt19937 random(7);
    for (uint32_t& pixel : field) {
        pixel = random() & 0xFFFFFF;
    }
    for (int y = 100; y < 140; ++y) {
        for (int x = 100; x < 300; ++x) {
            field[static_cast<size_t>(y) * fieldWidth + x] = (x % 5 == 0) ? 0xFFFFFF : 0;
        }
    }
    return field;
}

// The share of source pixel s (of size sourceSize) inside target pixel t (of targetSize).
double Overlap(int t, int s, int sourceSize, int targetSize) {
    double scale = static_cast<double>(sourceSize) / targetSize;
    double begin = std::max(t * scale, static_cast<double>(s));
    double end = std::min((t + 1) * scale, static_cast<double>(s + 1));
    return std::max(0.0, end - begin) / scale;
}

// The window pixel (x, y), channel shift, as the exact area average of the field pixels under it.
double Reference(const std::vector<uint32_t>& field, int x, int y, int width, int height,
                 int shift) {
    double scaleX = static_cast<double>(fieldWidth) / width;
    double scaleY = static_cast<double>(fieldHeight) / height;
    double sum = 0;
    for (int sy = static_cast<int>(y * scaleY); sy < fieldHeight && sy < (y + 1) * scaleY; ++sy) {
        double wy = Overlap(y, sy, fieldHeight, height);
        for (int sx = static_cast<int>(x * scaleX); sx < fieldWidth && sx < (x + 1) * scaleX;
             ++sx) {
            double w = wy * Overlap(x, sx, fieldWidth, width);
            sum += w * ((field[static_cast<size_t>(sy) * fieldWidth + sx] >> shift) & 0xFF);
        }
    }
    return sum;
}

// The sizes a player meets: a small window (0.83x), a middling one (1.25x) and a full-HD screen
// (1.8x). The scaler rounds twice (across, then down), each time by at most half a level, and
// its weights are in 1/256: no channel may be off by more than 2 of 255, and on average by far
// less than 1.
TEST(FieldScaling, MatchesTheAreaAverageBelowAndBetweenWholeMultiples) {
    struct Size {
        int windowWidth;
        int windowHeight;
    };
    const Size sizes[] = {{700, 500}, {1000, 750}, {1920, 1080}};
    std::vector<uint32_t> field = TestField();
    for (const Size& size : sizes) {
        standin::Placement placed = standin::FieldPlacement(size.windowWidth, size.windowHeight);
        SCOPED_TRACE(std::to_string(placed.width) + "x" + std::to_string(placed.height));
        const int pitch = placed.width + 3; // rows of the target need not be packed
        std::vector<uint32_t> target(static_cast<size_t>(pitch) * placed.height, 0xFF000000u);
        standin::ScaleField(field.data(), target.data(), pitch, placed.width, placed.height);
        double worst = 0;
        double total = 0;
        for (int y = 0; y < placed.height; ++y) {
            for (int x = 0; x < placed.width; ++x) {
                uint32_t got = target[static_cast<size_t>(y) * pitch + x];
                ASSERT_EQ(got >> 24, 0u) << "at " << x << "," << y;
                for (int shift : {0, 8, 16}) {
                    double error =
                        std::fabs(((got >> shift) & 0xFF) -
                                  Reference(field, x, y, placed.width, placed.height, shift));
                    worst = std::max(worst, error);
                    total += error;
                }
            }
            // The padding after each row is left alone.
            ASSERT_EQ(target[static_cast<size_t>(y) * pitch + placed.width], 0xFF000000u);
        }
        EXPECT_LE(worst, 2.0);
        EXPECT_LT(total / (3.0 * placed.width * placed.height), 0.5);
    }
}

TEST(FieldScaling, RepeatsEachPixelAtWholeMultiples) {
    std::vector<uint32_t> field = TestField();
    for (int times : {1, 2, 3}) {
        SCOPED_TRACE(times);
        int width = fieldWidth * times;
        int height = fieldHeight * times;
        std::vector<uint32_t> target(static_cast<size_t>(width) * height);
        standin::ScaleField(field.data(), target.data(), width, width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(target[static_cast<size_t>(y) * width + x],
                          field[static_cast<size_t>(y / times) * fieldWidth + x / times])
                    << "at " << x << "," << y;
            }
        }
    }
}

} // namespace
