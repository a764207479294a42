// The play frame: the brick ramp, the order of its steps as it shows on screen, the miss message,
// the score line, its pace and its drawing objects.
#include "screens_fixture.h"

#include "core/rules.h"
#include "platform/headless/host_headless.h"
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "screens/play_screen.h"

namespace {

uint32_t RampPixel(int k) {
    uint32_t redAndBlue = 255 - k % 256;
    return redAndBlue << 16 | 205u << 8 | redAndBlue;
}

// The middle of a brick, away from the outline.
uint32_t BrickInterior(int row, int column) {
    const Brick& brick = game.bricks[row][column];
    return standin::Framebuffer()[(brick.top + 20) * standin::framebufferWidth + brick.left + 45] &
           0xFFFFFF;
}

} // namespace

using PlayScreenTest = ScreensTest;

TEST_F(PlayScreenTest, StandingBricksFormTheRampInRowMajorOrder) {
    PlayFrame();
    for (int i = 0; i < brickTotal; ++i) {
        EXPECT_EQ(BrickInterior(i / brickColumns, i % brickColumns), RampPixel(10 * i)) << i;
    }
    EXPECT_EQ(BrickInterior(0, 0), 0xFFCDFFu);
    EXPECT_EQ(BrickInterior(3, 5), 0x19CD19u);

    // With the top-left brick gone, every other brick moves one step up the ramp.
    game.bricks[0][0].alive = 0;
    PlayFrame();
    for (int i = 1; i < brickTotal; ++i) {
        EXPECT_EQ(BrickInterior(i / brickColumns, i % brickColumns), RampPixel(10 * (i - 1))) << i;
    }
}

TEST_F(PlayScreenTest, TheScoreLineShowsTheScoreFromBeforeThisFramesHits) {
    // Falling onto the top face of the top-left brick this frame.
    LayOutField(105, 34, 0, 3);
    game.score = 20;
    PlayFrame();
    EXPECT_EQ(game.score, 25);
    EXPECT_EQ(game.bricks[0][0].alive, 0);
    std::vector<std::string> texts = LinesOf(TakeTrace(), "TextOutA");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "TextOutA 10 10 \"Your scores:   20\" 17");
}

TEST_F(PlayScreenTest, AStruckBrickIsBlackedOutInTheCollisionPassCuttingTheBall) {
    // After the advance the ball's centre is at (105, 37): its two bottom rows lie inside the
    // brick's rectangle, which starts at y 40.
    LayOutField(105, 34, 0, 3);
    PlayFrame();
    EXPECT_EQ(Pixel(105, 60), pixelBlack);         // the brick
    EXPECT_EQ(Pixel(105, 36), pixelWhite);         // the ball above the brick
    EXPECT_EQ(Pixel(105, 40), pixelBlack);         // the ball's part inside it, cut with it
    EXPECT_EQ(BrickInterior(0, 1), RampPixel(10)); // drawn before the hit, in the old ramp

    std::vector<std::string> trace = TakeTrace();
    size_t ballDrawn = Find(trace, "Ellipse 100 32 110 42");
    size_t brickErased =
        Find(trace, "Rectangle 60 40 150 80", Find(trace, "Rectangle 60 40 150 80") + 1);
    size_t paddleErased = Find(trace, "Rectangle 350 560 430 570");
    EXPECT_LT(ballDrawn, brickErased);
    EXPECT_LT(brickErased, paddleErased);
    EXPECT_LT(paddleErased, trace.size());
}

TEST_F(PlayScreenTest, ThePaddleCoversTheFloorLineWhereItStandsAndLeavesABlackStrip) {
    standin::KeyDown(VK_RIGHT, false);
    PlayFrame();
    EXPECT_EQ(game.paddleLeft, 352);
    EXPECT_EQ(Pixel(100, floorLineY), pixelWhite);
    EXPECT_EQ(Pixel(390, floorLineY), pixelPaddleBlue);
    EXPECT_EQ(Pixel(700, floorLineY), pixelWhite);
    // Where the paddle was before its move: erased after the floor line was drawn.
    EXPECT_EQ(Pixel(350, floorLineY), pixelBlack);
    EXPECT_EQ(Pixel(351, floorLineY), pixelBlack);
}

TEST_F(PlayScreenTest, AMissShowsItsMessageAndARedDottedFloorFor39Frames) {
    auto floorIsRedAndDotted = [] {
        int red = CountPixels(0, floorLineY, 340, floorLineY + 1, pixelRed);
        int black = CountPixels(0, floorLineY, 340, floorLineY + 1, pixelBlack);
        return red > 100 && black > 100 && red + black == 340;
    };
    auto messageDrawn = [](const std::vector<std::string>& trace) {
        return LinesOf(trace, "TextOutA 350 300").size();
    };
    // Beside the paddle, one frame above the floor.
    LayOutField(100, 556, 0, 3);
    PlayFrame();
    EXPECT_EQ(game.missMessageAge, 1);
    EXPECT_EQ(messageDrawn(TakeTrace()), 0u);
    EXPECT_EQ(Pixel(100, floorLineY - 20), pixelBlack);

    for (int frame = 1; frame <= 39; ++frame) {
        PlayFrame();
        std::vector<std::string> trace = TakeTrace();
        ASSERT_TRUE(floorIsRedAndDotted()) << frame;
        ASSERT_EQ(messageDrawn(trace), frame < 39 ? 1u : 2u) << frame;
        EXPECT_EQ(LinesOf(trace, "TextOutA 350 300")[0], "TextOutA 350 300 \"扣50分!\" 7");
        if (frame == 38) {
            EXPECT_GT(CountTextPixels(350, 300, 420, 316, pixelWhite, pixelBlack), 20);
        }
    }
    // The 39th frame drew it black on black.
    EXPECT_EQ(CountPixels(350, 300, 420, 316, pixelBlack), 70 * 16);
    EXPECT_EQ(game.missMessageAge, 0);

    PlayFrame();
    EXPECT_EQ(messageDrawn(TakeTrace()), 0u);
    EXPECT_EQ(CountPixels(0, floorLineY, 340, floorLineY + 1, pixelWhite), 340);
    // The score line is white again after the frame that blacked the message out.
    EXPECT_GT(CountTextPixels(10, 10, 150, 25, pixelWhite, pixelBlack), 20);
}

TEST_F(PlayScreenTest, ASecondMissRestartsTheMessage) {
    LayOutField(100, 556, 0, 3);
    PlayFrame();
    for (int frame = 0; frame < 20; ++frame) {
        PlayFrame();
    }
    // The ball has risen 60 pixels; send it down again beside the paddle.
    game.ballY = 556;
    game.ballDy = 3;
    PlayFrame();
    EXPECT_EQ(game.score, -100);
    for (int frame = 1; frame <= 39; ++frame) {
        PlayFrame();
        ASSERT_EQ(CountPixels(0, floorLineY, 340, floorLineY + 1, pixelWhite), 0) << frame;
    }
    PlayFrame();
    EXPECT_EQ(CountPixels(0, floorLineY, 340, floorLineY + 1, pixelWhite), 340);
}

TEST_F(PlayScreenTest, TheScoreLineFormatsItsFourFields) {
    struct Case {
        int score;
        int destroyed;
        int seconds;
        const char* texts[4];
    };
    const Case cases[] = {
        {0,
         0,
         0,
         {"\"Your scores:    0\" 17", "\"Destroyed grid:    0\" 20", "\"Game time:    0\" 15",
          "\"Effective scores:   0.0\" 23"}},
        {5,
         1,
         40,
         {"\"Your scores:    5\" 17", "\"Destroyed grid:    1\" 20", "\"Game time:   40\" 15",
          "\"Effective scores:   1.3\" 23"}},
        {25,
         5,
         40,
         {"\"Your scores:   25\" 17", "\"Destroyed grid:    5\" 20", "\"Game time:   40\" 15",
          "\"Effective scores:   6.3\" 23"}},
        {-200,
         24,
         7,
         {"\"Your scores: -200\" 17", "\"Destroyed grid:   24\" 20", "\"Game time:    7\" 15",
          "\"Effective scores:   0.0\" 23"}},
        {100,
         0,
         0,
         {"\"Your scores:  100\" 17", "\"Destroyed grid:    0\" 20", "\"Game time:    0\" 15",
          "\"Effective scores:   inf\" 23"}},
        {12345,
         3,
         10000,
         {"\"Your scores: 12345\" 18", "\"Destroyed grid:    3\" 20", "\"Game time: 10000\" 16",
          "\"Effective scores:  12.3\" 23"}},
    };
    const int xs[4] = {10, 200, 400, 590};
    for (const Case& c : cases) {
        game.score = c.score;
        game.destroyedCount = c.destroyed;
        game.gameSeconds = c.seconds;
        PlayFrame();
        std::vector<std::string> texts = LinesOf(TakeTrace(), "TextOutA");
        ASSERT_GE(texts.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(texts[i], "TextOutA " + std::to_string(xs[i]) + " 10 " + c.texts[i]);
        }
    }
}

TEST_F(PlayScreenTest, AFrameTakesExactly15Milliseconds) {
    headless::SetTick(0xFFFFFFF8u); // the wait compares by unsigned difference, across the wrap
    DWORD before = headless::Now();
    PlayFrame();
    EXPECT_EQ(headless::Now() - before, 15u);
    TakeOneMessage();
    PlayFrame();
    EXPECT_EQ(headless::Now() - before, 30u);
    EXPECT_EQ(LinesOf(TakeTrace(), "Sleep").size(), 0u);
}

TEST_F(PlayScreenTest, ThousandsOfFramesReleaseEveryTemporaryBrushAfterItIsDeselected) {
    // A ball in play: it bounces, knocks bricks out and misses while the paddle sweeps.
    LayOutField(302, 310, 1, 3);
    standin::KeyDown(VK_LEFT, false);
    for (int frame = 0; frame < 3000; ++frame) {
        if (frame == 1500) {
            standin::KeyUp(VK_LEFT);
            standin::KeyDown(VK_RIGHT, false);
        }
        PlayFrame();
        ASSERT_EQ(standin::LiveObjectCount(), persistentObjectCount) << frame;
        if (frame % 500 == 0) {
            std::vector<std::string> trace = TakeTrace();
            for (const std::string& line : LinesOf(trace, "DeleteObject")) {
                ASSERT_EQ(line.substr(line.size() - 4), " = 1") << line;
            }
        }
    }
    EXPECT_GT(game.destroyedCount, 0);
    std::vector<std::string> trace = TakeTrace();
    for (const std::string& line : LinesOf(trace, "DeleteObject")) {
        ASSERT_EQ(line.substr(line.size() - 4), " = 1") << line;
    }
}
