// Every element of the title, play, win and lose screens shows in the picture at every size a
// window or page may give it, from a quarter of the field's to nearly six times, odd pixel counts
// among them: wherever the field has an element's ink, the picture has it at the scaled place, and
// the bricks and the paddle keep their outlines round their fills.
#include "headless_shots.h"
#include "tests/screen_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using headless_shots::At;
using headless_shots::Extent;
using headless_shots::ExtentAround;
using headless_shots::Scale;

using namespace screen_colours;

// The title with its prompt showing; play with the miss message up (the floor line red and
// dotted), then with the line white again; the win screen. A second game goes to the lose screen.
constexpr const char* winScript = "5500 shot title\n"
                                  "6000 tap RETURN\n"
                                  "7400 shot miss\n"
                                  "8000 shot play\n"
                                  "8100 tap F1\n"
                                  "8500 shot win\n";
constexpr const char* loseScript = "1000 tap RETURN\n"
                                   "1500 tap F2\n"
                                   "2000 shot lose\n";
// What the two games end with: the last message's parameter, the key that ended play (F1, F2).
constexpr int winStatus = 112;
constexpr int loseStatus = 113;

using Shots = std::map<std::string, png::Image>;

Shots RunBoth(double scale) {
    Shots shots =
        headless_shots::Run(winScript, scale, winStatus, {"title", "miss", "play", "win"});
    shots.merge(headless_shots::Run(loseScript, scale, loseStatus, {"lose"}));
    return shots;
}

// An element's ink: one colour exactly (the pens' lines and the shapes' fills), anything but
// black (the bricks, each its own colour), or text: its colour over its cells' background, with
// the anti-aliased edges between.
enum class Ink { exact, notBlack, text };

struct Element {
    const char* shot;
    const char* what;
    long left, top, right, bottom; // a field box that holds it and nothing else of its ink
    Ink ink;
    uint32_t colour = black;
    uint32_t background = black;
};

// How far a pixel is from the background towards the text's colour, 1 at the colour.
double TextAmount(uint32_t pixel, const Element& element) {
    int most = 0;
    int full = 0;
    for (int shift : {16, 8, 0}) {
        int channel = static_cast<int>((pixel >> shift) & 0xFF);
        int back = static_cast<int>((element.background >> shift) & 0xFF);
        int ink = static_cast<int>((element.colour >> shift) & 0xFF);
        most = std::max(most, std::abs(channel - back));
        full = std::max(full, std::abs(ink - back));
    }
    return static_cast<double>(most) / full;
}

// In the field, a text's ink is its strokes (half its colour or more), not the faint edges
// around them; in the picture any trace of its colour counts, since small text is drawn with
// fewer pixels than the field's.
bool IsInk(uint32_t pixel, const Element& element, bool inField) {
    switch (element.ink) {
    case Ink::exact:
        return pixel == element.colour;
    case Ink::notBlack:
        return pixel != black;
    case Ink::text:
        return inField ? TextAmount(pixel, element) >= 0.5
                       : pixel != element.background && TextAmount(pixel, element) > 0;
    }
    return false;
}

bool AnyInk(const png::Image& image, long left, long top, long right, long bottom,
            const Element& element, bool inField) {
    for (long y = std::max(top, 0L); y < std::min(bottom, static_cast<long>(image.height)); ++y) {
        for (long x = std::max(left, 0L); x < std::min(right, static_cast<long>(image.width));
             ++x) {
            if (IsInk(At(image, x, y), element, inField)) {
                return true;
            }
        }
    }
    return false;
}

// The element's box in blocks of 8 to 15 field pixels a side: each block that holds its ink in
// the field has some in the picture too, near the block's scaled place: within two picture
// pixels or a field pixel, whichever is more. (Below the field's size an outline or a stroke
// keeps a whole pixel where the field gives it a fraction, and moves what lies beside it by up to
// a pixel.)
void ExpectInkKept(const png::Image& field, const png::Image& picture, const Scale& map,
                   const Element& element) {
    auto edges = [](long from, long to) {
        long count = std::max(1L, (to - from) / 8);
        std::vector<long> at;
        for (long i = 0; i <= count; ++i) {
            at.push_back(from + (to - from) * i / count);
        }
        return at;
    };
    std::vector<long> columns = edges(element.left, element.right);
    std::vector<long> rows = edges(element.top, element.bottom);
    int inked = 0;
    int lost = 0;
    std::string firstLost;
    for (size_t j = 0; j + 1 < rows.size(); ++j) {
        for (size_t i = 0; i + 1 < columns.size(); ++i) {
            long left = columns[i], right = columns[i + 1];
            long top = rows[j], bottom = rows[j + 1];
            if (!AnyInk(field, left, top, right, bottom, element, true)) {
                continue;
            }
            ++inked;
            if (!AnyInk(picture, std::min(map.X(left) - 2, map.X(left - 1)),
                        std::min(map.Y(top) - 2, map.Y(top - 1)),
                        std::max(map.X(right) + 2, map.X(right + 1)),
                        std::max(map.Y(bottom) + 2, map.Y(bottom + 1)), element, false) &&
                lost++ == 0) {
                firstLost = std::to_string(left) + "," + std::to_string(top);
            }
        }
    }
    EXPECT_GT(inked, 0) << element.what << ": not in the field's " << element.shot << " shot";
    EXPECT_EQ(lost, 0) << element.what << " (" << element.shot << "): " << lost << " of " << inked
                       << " blocks lost in the picture, the first at field " << firstLost;
}

// A box drawn in a one-pixel outline round its fill: in the picture the fill, found in the
// middle of the box's scaled place, stays inside the box's scaled edges, clear of them by a pixel
// or more, and reaches to within a pixel of its own scaled edges. Where the scaled box has fewer
// than three pixels along an axis, there is no room for both, and the fill is all that shows.
void ExpectOutlined(const png::Image& picture, const Scale& map, const std::string& what, long left,
                    long top, long right, long bottom, uint32_t fill) {
    SCOPED_TRACE(what);
    long x = (map.X(left) + map.X(right)) / 2;
    long y = (map.Y(top) + map.Y(bottom)) / 2;
    ASSERT_EQ(At(picture, x, y), fill) << "no fill in the middle of its scaled place";
    Extent e = ExtentAround(picture, x, y);
    if (map.X(right) - map.X(left) >= 3) {
        EXPECT_GT(e.left, map.X(left)) << "the left outline is gone";
        EXPECT_LT(e.right, map.X(right)) << "the right outline is gone";
        EXPECT_NEAR(e.left, map.X(left + 1), 1);
        EXPECT_NEAR(e.right, map.X(right - 1), 1);
    }
    if (map.Y(bottom) - map.Y(top) >= 3) {
        EXPECT_GT(e.top, map.Y(top)) << "the top outline is gone";
        EXPECT_LT(e.bottom, map.Y(bottom)) << "the bottom outline is gone";
        EXPECT_NEAR(e.top, map.Y(top + 1), 1);
        EXPECT_NEAR(e.bottom, map.Y(bottom - 1), 1);
    }
}

// Every element, as the screens place it.
std::vector<Element> Elements() {
    std::vector<Element> elements = {
        {"title", "cheat list", 0, 0, 800, 18, Ink::text, hintGrey},
        {"title", "glyph 1", 190, 95, 340, 205, Ink::text, red},
        {"title", "glyph 2", 340, 95, 490, 205, Ink::text, green},
        {"title", "glyph 3", 490, 95, 640, 205, Ink::text, blue},
        {"title", "oval", 230, 210, 540, 265, Ink::exact, grey},
        {"title", "credit", 345, 228, 440, 248, Ink::text, white, grey},
        {"title", "rule 1", 0, 298, 800, 318, Ink::text, white},
        {"title", "rule 2", 0, 328, 800, 348, Ink::text, white},
        {"title", "rule 3", 0, 358, 800, 378, Ink::text, white},
        {"title", "rule 4", 0, 388, 800, 408, Ink::text, white},
        {"title", "rule 5", 0, 418, 800, 438, Ink::text, white},
        {"title", "rule 6", 0, 448, 800, 468, Ink::text, white},
        {"title", "start prompt", 0, 488, 800, 508, Ink::text, promptGreen},
        {"miss", "miss message", 340, 298, 460, 318, Ink::text, white},
        {"miss", "red dotted floor line", 0, 561, 800, 562, Ink::exact, red},
        {"miss", "ball", 0, 320, 800, 560, Ink::exact, white},
        {"play", "floor line", 0, 561, 800, 562, Ink::exact, white},
        {"play", "ball", 0, 320, 800, 560, Ink::exact, white},
        {"win", "caption", 215, 195, 800, 290, Ink::text, red},
        {"win", "score line", 190, 345, 800, 385, Ink::text, white},
        {"lose", "hint", 0, 0, 800, 18, Ink::text, white},
        {"lose", "caption", 200, 245, 800, 340, Ink::text, green},
    };
    // The score line's four texts, in play and with the miss message up.
    const long scoreTexts[] = {10, 200, 400, 590, 800};
    for (const char* shot : {"miss", "play"}) {
        for (int i = 0; i < 4; ++i) {
            elements.push_back({shot, "score line text", scoreTexts[i], 8, scoreTexts[i + 1], 28,
                                Ink::text, white});
        }
    }
    for (long column = 0; column < 6; ++column) {
        for (long row = 0; row < 4; ++row) {
            long left = 60 + column * 115;
            long top = 40 + row * 65;
            elements.push_back({"play", "brick", left, top, left + 90, top + 40, Ink::notBlack});
        }
    }
    return elements;
}

class PictureSizes : public ::testing::TestWithParam<double> {
  protected:
    static void SetUpTestSuite() { field = new Shots(RunBoth(0)); }
    static void TearDownTestSuite() { delete field; }
    static Shots* field;
};
Shots* PictureSizes::field = nullptr;

TEST_P(PictureSizes, EveryElementShowsAndBoxesKeepTheirOutlines) {
    double scale = GetParam();
    Shots shots = RunBoth(scale);
    const png::Image& play = shots["play"];
    Scale map{static_cast<int>(std::lround(800 * scale)),
              static_cast<int>(std::lround(600 * scale))};
    ASSERT_EQ(play.width, map.width);
    ASSERT_EQ(play.height, map.height);
    for (const Element& element : Elements()) {
        ExpectInkKept((*field)[element.shot], shots[element.shot], map, element);
    }

    const png::Image& one = (*field)["play"];
    for (long column = 0; column < 6; ++column) {
        for (long row = 0; row < 4; ++row) {
            long left = 60 + column * 115;
            long top = 40 + row * 65;
            ExpectOutlined(play, map, "brick " + std::to_string(column) + "," + std::to_string(row),
                           left, top, left + 90, top + 40, At(one, left + 45, top + 20));
        }
    }
    long paddleLeft = 0;
    while (paddleLeft < 800 && At(one, paddleLeft, 565) != paddleBlue) {
        ++paddleLeft;
    }
    ASSERT_LT(paddleLeft, 800) << "no paddle in the field's play shot";
    --paddleLeft; // its outline
    ExpectInkKept(
        one, play, map,
        {"play", "paddle", paddleLeft, 560, paddleLeft + 80, 570, Ink::exact, paddleBlue});
    ExpectOutlined(play, map, "paddle", paddleLeft, 560, paddleLeft + 80, 570, paddleBlue);
}

// Below the field's size (a quarter, a third, fractions with odd pixel counts, and just under
// 1x), and above it: the sizes of pages and windows, 1000 x 750 (a 1280 x 750 page), 2133 x 1600
// (1280 x 800 at two device pixels a pixel), 2667 x 2000, and near the largest (the PNG reader
// takes 16 million pixels, six times the field has more).
INSTANTIATE_TEST_SUITE_P(Scales, PictureSizes,
                         ::testing::Values(0.25, 0.3, 0.4321, 0.5, 0.7, 0.75, 0.8, 0.83, 0.9987,
                                           1.001, 1.25, 1.3, 1.5, 2.0, 2.5, 2.6667, 3.3333, 5.9),
                         [](const ::testing::TestParamInfo<double>& info) {
                             std::string name = std::to_string(info.param);
                             name.erase(name.find_last_not_of('0') + 1);
                             if (name.back() == '.') {
                                 name.pop_back();
                             }
                             for (char& c : name) {
                                 c = c == '.' ? '_' : c;
                             }
                             return "x" + name;
                         });

} // namespace
