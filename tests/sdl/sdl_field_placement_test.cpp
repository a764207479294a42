// Where the field appears in SDL windows of every shape.
#include "platform/sdl/placement_sdl.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    int outputWidth;
    int outputHeight;
    SDL_Rect field;
};

TEST(SdlFieldPlacement, KeepsTheAspectWithWholeMultiplesFromTwiceUp) {
    const PlacementCase cases[] = {
        {800, 600, {0, 0, 800, 600}},         {1600, 1200, {0, 0, 1600, 1200}},
        {1920, 1080, {240, 0, 1440, 1080}},   // a maximised window on a full-HD screen: fitted
        {1920, 1200, {160, 0, 1600, 1200}},   // exactly twice in height
        {3840, 2160, {720, 180, 2400, 1800}}, // 3x, not the 3.6x that would fit
        {1000, 2000, {0, 625, 1000, 750}},    {400, 300, {0, 0, 400, 300}},
        {801, 601, {0, 0, 801, 600}},
    };
    for (const PlacementCase& c : cases) {
        SDL_Rect got = sdlhost::FieldPlacement(c.outputWidth, c.outputHeight);
        EXPECT_TRUE(SDL_RectEquals(&got, &c.field))
            << c.outputWidth << "x" << c.outputHeight << ": got " << got.x << "," << got.y << " "
            << got.w << "x" << got.h;
    }
}

TEST(SdlFieldPlacement, ADegenerateOutputStillGetsAVisibleField) {
    for (auto [width, height] : {std::pair{0, 0}, std::pair{1, 600}, std::pair{800, 1}}) {
        SDL_Rect got = sdlhost::FieldPlacement(width, height);
        EXPECT_GE(got.w, 1);
        EXPECT_GE(got.h, 1);
        EXPECT_GE(got.x, 0);
        EXPECT_GE(got.y, 0);
    }
}

} // namespace
