// Where the field appears in windows and pages of every shape.
#include "platform/field/field_placement.h"

#include <gtest/gtest.h>

namespace {

// Checks the arithmetic that places the 800x600 field inside an output, and a window holding it
// inside the usable part of a screen. Rows pair the inputs with an exact expected rectangle, while
// outputs too small for a real picture are only held to lower bounds.
struct PlacementCase {
    int outputWidth;
    int outputHeight;
    standin::Placement field;
};

TEST(FieldPlacement, FillsAsMuchAsFitsWithItsAspectKept) {
    // The smaller of width/800 and height/600 is the scale, at most 6, and the rest is split
    // evenly into bars. For 1366x768 that is 1.28, giving 1024x768 with (1366 - 1024) / 2 = 171 on
    // the left.
    const PlacementCase cases[] = {
        {800, 600, {0, 0, 800, 600}},          {1600, 1200, {0, 0, 1600, 1200}},
        {1920, 1080, {240, 0, 1440, 1080}}, // a full-HD screen: 1.8x
        {1920, 1200, {160, 0, 1600, 1200}}, // exactly twice in height
        {3840, 2160, {480, 0, 2880, 2160}}, // 3.6x
        {1000, 2000, {0, 625, 1000, 750}},     {400, 300, {0, 0, 400, 300}},
        {801, 601, {0, 0, 801, 601}},          {1366, 768, {171, 0, 1024, 768}},
        {7680, 4320, {1440, 360, 4800, 3600}}, // beyond the largest scale: 6x, bars all round
    };
    for (const PlacementCase& c : cases) {
        standin::Placement got = standin::FieldPlacement(c.outputWidth, c.outputHeight);
        EXPECT_TRUE(got.x == c.field.x && got.y == c.field.y && got.width == c.field.width &&
                    got.height == c.field.height)
            << c.outputWidth << "x" << c.outputHeight << ": got " << got.x << "," << got.y << " "
            << got.width << "x" << got.height;
    }
}

struct FitCase {
    const char* what;
    int x, y;
    double scale;
    standin::Placement usable;
    // What the frame adds in total to the client width and height.
    int frameX, frameY;
    standin::Placement window; // outer corner, client size
    double fitted;
};

TEST(FitWindow, StaysWhereAskedWhenItFitsElseMovesThenShrinks) {
    // The position is settled with the shrunk size: a 600 high screen less a 30 high frame leaves
    // 570, a scale of 0.95, and the 760 wide window then moves left to 1024 - 760 = 264.
    const FitCase cases[] = {
        {"fits as asked", 300, 200, 1, {0, 0, 1920, 1080}, 0, 0, {300, 200, 800, 600}, 1},
        {"a laptop: moved up", 300, 200, 1, {0, 0, 1366, 768}, 0, 0, {300, 168, 800, 600}, 1},
        {"a panel and a frame", 300, 200, 1, {0, 32, 1366, 736}, 4, 30, {300, 138, 800, 600}, 1},
        {"too small: shrunk", 300, 200, 1, {0, 0, 1024, 600}, 0, 30, {264, 0, 760, 570}, 0.95},
        {"a scale too large", 300, 200, 2, {0, 0, 1920, 1080}, 0, 0, {300, 0, 1440, 1080}, 1.8},
        {"a second screen", 2200, 100, 1, {1920, 0, 1280, 1024}, 0, 0, {2200, 100, 800, 600}, 1},
    };
    for (const FitCase& c : cases) {
        // Zero matches no row, so a scale that was never written back would fail.
        double fitted = 0;
        standin::Placement got =
            standin::FitWindow(c.x, c.y, 800, 600, c.scale, c.usable, c.frameX, c.frameY, &fitted);
        EXPECT_TRUE(got.x == c.window.x && got.y == c.window.y && got.width == c.window.width &&
                    got.height == c.window.height)
            << c.what << ": got " << got.x << "," << got.y << " " << got.width << "x" << got.height;
        EXPECT_DOUBLE_EQ(fitted, c.fitted) << c.what;
    }
}

// With no scale asked for, a first window takes the display's own scale, or on a large screen the
// half step that gives the field about three fifths of its height: a twentieth of a 4K screen is
// too small to play on.
TEST(StartScale, TheDisplaysScaleOrWhatSuitsALargeScreen) {
    struct {
        double displayScale;
        int usableWidth, usableHeight;
        double scale;
    } const cases[] = {
        {1, 1366, 768, 1},  {1, 1920, 1050, 1},     {1, 2560, 1400, 1},
        {1, 3840, 2130, 2}, {1.5, 1920, 1050, 1.5}, {1.25, 1366, 728, 1.25},
        {2, 3840, 2100, 2}, {1, 5120, 2840, 2.5},   {0.5, 800, 600, 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(standin::StartScale(c.displayScale, {0, 0, c.usableWidth, c.usableHeight}),
                         c.scale)
            << c.displayScale << " on " << c.usableWidth << "x" << c.usableHeight;
    }
}

TEST(FieldPlacement, ADegenerateOutputStillGetsAVisibleField) {
    // At 1x600 the scale is 1/800 and the height comes to 0.75, yet neither side may drop to 0,
    // even for an empty output.
    for (auto [width, height] : {std::pair{0, 0}, std::pair{1, 600}, std::pair{800, 1}}) {
        standin::Placement got = standin::FieldPlacement(width, height);
        EXPECT_GE(got.width, 1);
        EXPECT_GE(got.height, 1);
        EXPECT_GE(got.x, 0);
        EXPECT_GE(got.y, 0);
    }
}

} // namespace
