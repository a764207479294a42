// Where the field appears in windows and pages of every shape.
#include "platform/field/field_placement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    int outputWidth;
    int outputHeight;
    standin::Placement field;
};

TEST(FieldPlacement, KeepsTheAspectWithWholeMultiplesFromTwiceUp) {
    const PlacementCase cases[] = {
        {800, 600, {0, 0, 800, 600}},         {1600, 1200, {0, 0, 1600, 1200}},
        {1920, 1080, {240, 0, 1440, 1080}},   // a maximised window on a full-HD screen: fitted
        {1920, 1200, {160, 0, 1600, 1200}},   // exactly twice in height
        {3840, 2160, {720, 180, 2400, 1800}}, // 3x, not the 3.6x that would fit
        {1000, 2000, {0, 625, 1000, 750}},    {400, 300, {0, 0, 400, 300}},
        {801, 601, {0, 0, 801, 600}},
    };
    for (const PlacementCase& c : cases) {
        standin::Placement got = standin::FieldPlacement(c.outputWidth, c.outputHeight);
        EXPECT_TRUE(got.x == c.field.x && got.y == c.field.y && got.width == c.field.width &&
                    got.height == c.field.height)
            << c.outputWidth << "x" << c.outputHeight << ": got " << got.x << "," << got.y << " "
            << got.width << "x" << got.height;
    }
}

TEST(FieldPlacement, ADegenerateOutputStillGetsAVisibleField) {
    for (auto [width, height] : {std::pair{0, 0}, std::pair{1, 600}, std::pair{800, 1}}) {
        standin::Placement got = standin::FieldPlacement(width, height);
        EXPECT_GE(got.width, 1);
        EXPECT_GE(got.height, 1);
        EXPECT_GE(got.x, 0);
        EXPECT_GE(got.y, 0);
    }
}

} // namespace
