// The picture drawn at other scales, as vod-headless --scale writes it: the field's shapes at
// their scaled places, the title's texts at their scaled widths, and small text as solid as at
// the field's own size, not averaged into grey.
#include "headless_shots.h"
#include "tests/screen_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using headless_shots::At;
using headless_shots::Extent;
using headless_shots::ExtentAround;
using headless_shots::Scale;

using namespace screen_colours;

// A title shot with the prompt hidden, then play, with the ball in flight and one miss behind.
constexpr const char* script = "100 shot title\n"
                               "150 down RETURN\n"
                               "250 up RETURN\n"
                               "1490 shot play\n"
                               "1500 tap ESCAPE\n";

struct Shots {
    png::Image title;
    png::Image play;
};

// Runs vod-headless at a scale (0: without --scale) and takes its two shots.
Shots RunHeadless(double scale) {
    auto images = headless_shots::Run(script, scale, 27, {"title", "play"});
    return Shots{images["title"], images["play"]};
}

// The first pixel of a colour in a box, scanning rows; false when there is none.
bool Find(const png::Image& image, long left, long top, long right, long bottom, uint32_t colour,
          long* x, long* y) {
    for (long row = top; row < bottom; ++row) {
        for (long column = left; column < right; ++column) {
            if (At(image, column, row) == colour) {
                *x = column;
                *y = row;
                return true;
            }
        }
    }
    return false;
}

// The columns [first, end) where anything but black shows in rows [top, bottom).
std::pair<long, long> InkColumns(const png::Image& image, long top, long bottom) {
    long first = image.width;
    long end = 0;
    for (long y = top; y < bottom; ++y) {
        for (long x = 0; x < image.width; ++x) {
            if (At(image, x, y) != black) {
                first = std::min(first, x);
                end = std::max(end, x + 1);
            }
        }
    }
    return {first, end};
}

// The pixels of rows [top, bottom) at nine tenths of full white or more: where white text's
// strokes cover a pixel, rather than the grey of an edge or of an averaged picture.
long CountFullWhite(const png::Image& image, long top, long bottom) {
    constexpr uint32_t nearlyFull = 230;
    long count = 0;
    for (long y = top; y < bottom; ++y) {
        for (long x = 0; x < image.width; ++x) {
            uint32_t pixel = At(image, x, y);
            count += std::min({pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF}) >= nearlyFull;
        }
    }
    return count;
}

// The field's box [left, right) x [top, bottom) found at 1x, expected on the scaled picture.
void ExpectAtScaledPlace(const char* what, const Extent& field, const Extent& scaled,
                         const Scale& map) {
    EXPECT_NEAR(scaled.left, map.X(field.left), 1) << what;
    EXPECT_NEAR(scaled.right, map.X(field.right), 1) << what;
    EXPECT_NEAR(scaled.top, map.Y(field.top), 1) << what;
    EXPECT_NEAR(scaled.bottom, map.Y(field.bottom), 1) << what;
}

class Sharpness : public ::testing::TestWithParam<double> {
  protected:
    static void SetUpTestSuite() { field = new Shots(RunHeadless(0)); }
    static void TearDownTestSuite() { delete field; }
    static Shots* field;
};
Shots* Sharpness::field = nullptr;

TEST_P(Sharpness, ShapesAtTheirScaledPlaces) {
    double scale = GetParam();
    Shots shots = RunHeadless(scale);
    const png::Image& one = field->play;
    const png::Image& play = shots.play;
    ASSERT_EQ(one.width, 800);
    Scale map{static_cast<int>(std::lround(800 * scale)),
              static_cast<int>(std::lround(600 * scale))};
    ASSERT_EQ(play.width, map.width);
    ASSERT_EQ(play.height, map.height);

    // Every standing brick: its fill, inside its one-pixel outline.
    for (long left : {60, 175, 290, 405, 520, 635}) {
        for (long top : {40, 105, 170, 235}) {
            if (At(one, left + 45, top + 20) == black) {
                continue; // knocked out
            }
            SCOPED_TRACE("brick at " + std::to_string(left) + "," + std::to_string(top));
            ExpectAtScaledPlace("brick", ExtentAround(one, left + 45, top + 20),
                                ExtentAround(play, map.X(left + 45), map.Y(top + 20)), map);
        }
    }
    long x = 0;
    long y = 0;
    ASSERT_TRUE(Find(one, 0, 560, 800, 570, paddleBlue, &x, &y));
    ExpectAtScaledPlace("paddle", ExtentAround(one, x + 1, y + 1),
                        ExtentAround(play, map.X(x + 1), map.Y(y + 1)), map);
    // The ball: the white disc between the wall and the floor, away from the miss message.
    ASSERT_TRUE(Find(one, 0, 330, 800, 555, white, &x, &y));
    Extent ball = ExtentAround(one, x, y + 2);
    long ballX = (ball.left + ball.right) / 2;
    long ballY = (ball.top + ball.bottom) / 2;
    ExpectAtScaledPlace("ball", ExtentAround(one, ballX, ballY),
                        ExtentAround(play, map.X(ballX), map.Y(ballY)), map);
    // The floor line, where the paddle is not.
    long column = x < 400 ? 700 : 100;
    Extent floor = ExtentAround(one, column, 561);
    Extent scaledFloor = ExtentAround(play, map.X(column), map.Y(561));
    EXPECT_NEAR(scaledFloor.top, map.Y(floor.top), 1);
    EXPECT_NEAR(scaledFloor.bottom, map.Y(floor.bottom), 1);
}

TEST_P(Sharpness, TitleTextsAtTheirScaledWidthsAndSmallTextSolid) {
    double scale = GetParam();
    Shots shots = RunHeadless(scale);
    const png::Image& one = field->title;
    const png::Image& title = shots.title;
    Scale map{title.width, title.height};
    struct Band {
        const char* what;
        long top, bottom;
    };
    // The three glyphs, the name in the oval, the six rule lines.
    const Band texts[] = {{"glyphs", 100, 200}, {"rule 1", 300, 316}, {"rule 2", 330, 346},
                          {"rule 3", 360, 376}, {"rule 4", 390, 406}, {"rule 5", 420, 436},
                          {"rule 6", 450, 466}};
    for (const Band& band : texts) {
        auto [first, end] = InkColumns(one, band.top, band.bottom);
        auto [scaledFirst, scaledEnd] = InkColumns(title, map.Y(band.top), map.Y(band.bottom));
        double wanted = scale * static_cast<double>(end - first);
        EXPECT_NEAR(static_cast<double>(scaledEnd - scaledFirst) / wanted, 1.0, 0.03)
            << band.what << ": " << scaledEnd - scaledFirst << " pixels wide, " << wanted
            << " wanted";
    }
    // The rule lines' strokes: the pixels at the text's full white, per unit of area, against
    // the field's own. Averaging a picture up or down turns them grey.
    long full = CountFullWhite(one, 300, 466);
    long scaledFull = CountFullWhite(title, map.Y(300), map.Y(466));
    EXPECT_GE(static_cast<double>(scaledFull) / (scale * scale), 0.8 * full)
        << scaledFull << " full-white pixels at " << scale << "x, " << full << " at 1x";
}

INSTANTIATE_TEST_SUITE_P(Scales, Sharpness, ::testing::Values(0.83, 1.25, 1.8, 2.0, 2.7),
                         [](const ::testing::TestParamInfo<double>& info) {
                             std::string name = std::to_string(info.param);
                             name.erase(name.find_last_not_of('0') + 1);
                             for (char& c : name) {
                                 c = c == '.' ? '_' : c;
                             }
                             return "x" + name;
                         });

} // namespace
