// The title frame: its glyph cells, credit, rules, cheat list, blinking prompt, pace and objects.
#include "screens_fixture.h"

#include "platform/headless/host_headless.h"
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "screens/title_screen.h"

using TitleScreenTest = ScreensTest;

// The first frame inherits the opaque white background from set-up. Drawing it changes the
// surface's background colour, and the surface keeps that change, so the second frame's cells are
// no longer white.
TEST_F(TitleScreenTest, GlyphCellsAreWhiteOnTheVeryFirstFrameOnlyAndEachGlyphHasItsColour) {
    // The surface still has its default white background colour on the first frame.
    DrawTitleFrame();
    for (int x : {200, 350, 500}) {
        // More than half of the 90 by 90 box, 4050 pixels, must be white; the glyph's strokes take
        // up some of the rest.
        EXPECT_GT(CountPixels(x, 100, x + 90, 190, pixelWhite), 90 * 90 / 2) << x;
    }
    DrawTitleFrame();
    EXPECT_EQ(CountPixels(200, 100, 600, 200, pixelWhite), 0);
    EXPECT_GT(CountPixels(200, 100, 300, 200, pixelRed), 100);
    EXPECT_GT(CountPixels(350, 100, 450, 200, pixelGreen), 100);
    EXPECT_GT(CountPixels(500, 100, 600, 200, 0x0000FF), 100);

    std::vector<std::string> trace = TakeTrace();
    // The trace shows colours as Windows stores them, with red in the lowest byte, so 0x0000FF is
    // red here although pixelRed is 0xFF0000. Each search starts at the previous hit, which fixes
    // the order red, green, blue.
    size_t red = Find(trace, "SetTextColor 0x0000FF");
    size_t green = Find(trace, "SetTextColor 0x00FF00", red);
    size_t blue = Find(trace, "SetTextColor 0xFF0000", green);
    EXPECT_LT(red, Find(trace, "TextOutA 200 100 \"打\" 2"));
    EXPECT_LT(green, Find(trace, "TextOutA 350 100 \"砖\" 2"));
    EXPECT_LT(blue, Find(trace, "TextOutA 500 100 \"块\" 2"));
    // Covers all three searches: if an earlier colour were missing, the later ones would start at
    // the end and return the size too.
    EXPECT_LT(blue, trace.size());
}

TEST_F(TitleScreenTest, TheNameSitsOnGreyInsideTheGreyOvalAndTheRulesAreWhiteOnBlack) {
    DrawTitleFrame();
    EXPECT_EQ(Pixel(250, 237), pixelGrey);  // the oval, left of the name
    EXPECT_EQ(Pixel(348, 237), pixelGrey);  // just left of the name's cells
    EXPECT_EQ(Pixel(230, 200), pixelBlack); // outside the oval
    EXPECT_GT(CountTextPixels(350, 230, 420, 245, pixelWhite, pixelGrey), 20);
    // Black here would mean that the name's cells were filled with the black background instead of
    // the oval's grey.
    EXPECT_EQ(CountPixels(350, 230, 420, 245, pixelBlack), 0);
    for (int y : {300, 330, 360, 390, 420, 450}) {
        EXPECT_GT(CountTextPixels(150, y, 700, y + 15, pixelWhite, pixelBlack), 50) << y;
    }
    std::vector<std::string> texts = LinesOf(TakeTrace(), "TextOutA");
    // Text appears in drawing order, followed by its length in GBK bytes. The prompt is absent, so
    // this test relies on an even game clock.
    std::vector<std::string> expected = {
        "TextOutA 200 100 \"打\" 2",
        "TextOutA 350 100 \"砖\" 2",
        "TextOutA 500 100 \"块\" 2",
        "TextOutA 350 230 \"Haldimor\" 8",
        "TextOutA 150 300 \"按左右键移动平台，漏掉小球扣50分，打掉砖块加5分。低于-100分游戏失败\" "
        "67",
        "TextOutA 220 330 \"小球碰到平台最边缘处可以得到相应方向最快速度\" 44",
        "TextOutA 220 360 \"碰到平台中心靠边的位置可以得到相应方向中等速度\" 46",
        "TextOutA 290 390 \"碰到平台中心处没有横向速度\" 26",
        "TextOutA 180 420 \"Effective scores是有效分数，为总分的绝对值除以时间乘以10\" 56",
        "TextOutA 300 450 \"游戏进行中按ESC退出游戏\" 23",
        "TextOutA 1 1 \"秘技：按F1直接获胜，F2直接失败，F3加100分\" 41",
    };
    EXPECT_EQ(texts, expected);
}

TEST_F(TitleScreenTest, TheCheatListIsDrawnInHintGreyOnBlack) {
    DrawTitleFrame();
    int hint = CountTextPixels(1, 1, 400, 17, pixelHintGrey, pixelBlack);
    EXPECT_GT(hint, 50);
    // The box is 399 by 16 pixels. Black and hint pixels must add up to all 6384, so no other
    // colour may appear in it.
    EXPECT_EQ(CountPixels(1, 1, 400, 17, pixelBlack) + hint, 399 * 16);
    std::vector<std::string> trace = TakeTrace();
    // The colour must be set by the call directly before the text. If both lines were missing, the
    // sides would still differ by one and the check would fail.
    EXPECT_EQ(Find(trace, "TextOutA 1 1"), Find(trace, "SetTextColor 0x1E1E1E") + 1);
}

TEST_F(TitleScreenTest, ThePromptIsHiddenWhileTheClockIsEvenAndShownWhileItIsOdd) {
    constexpr int left = 280, top = 470, right = 800, bottom = 600;
    // Starts with the prompt shown, so that 2, and later 0 after 3, must erase one that is really
    // on the screen.
    for (int seconds : {1, 2, 3, 0}) {
        game.gameSeconds = seconds;
        DrawTitleFrame();
        std::vector<std::string> trace = TakeTrace();
        bool shown = seconds % 2 == 1;
        EXPECT_EQ(LinesOf(trace, "TextOutA 350 490").size(), shown ? 1u : 0u) << seconds;
        // The black rectangle over the prompt's area must be traced exactly when the prompt is
        // hidden.
        EXPECT_EQ(Find(trace, "Rectangle 280 470 800 600") < trace.size(), !shown) << seconds;
        if (shown) {
            EXPECT_EQ(LinesOf(trace, "TextOutA 350 490")[0],
                      "TextOutA 350 490 \"按回车键开始\" 12");
            EXPECT_GT(CountTextPixels(left, top, right, bottom, pixelPromptGreen, pixelBlack), 30)
                << seconds;
        } else {
            // The whole area of 520 by 130 pixels must be black, so no part of the previous prompt
            // may remain.
            EXPECT_EQ(CountPixels(left, top, right, bottom, pixelBlack),
                      (right - left) * (bottom - top))
                << seconds;
        }
    }
}

TEST_F(TitleScreenTest, AFrameTakes50MillisecondsAndLeavesOnlyThePersistentObjects) {
    DWORD before = headless::Now();
    for (int frame = 0; frame < 1000; ++frame) {
        // Twenty frames of 50 milliseconds make one second, so the prompt switches every 20 frames
        // and the object count is checked in both states.
        game.gameSeconds = frame / 20;
        DrawTitleFrame();
        ASSERT_EQ(standin::LiveObjectCount(), persistentObjectCount) << frame;
        TakeOneMessage();
    }
    // The total is compared exactly, so even one millisecond of drift over the thousand frames
    // would fail.
    EXPECT_EQ(headless::Now() - before, 50u * 1000u);
    std::vector<std::string> trace = TakeTrace();
    EXPECT_EQ(LinesOf(trace, "CreateFontA").size(), 1000u);
    EXPECT_EQ(LinesOf(trace, "CreateSolidBrush").size(), 1000u);
    for (const std::string& line : LinesOf(trace, "DeleteObject")) {
        // The last four characters hold the call's result, and 1 means that the object was
        // deleted.
        ASSERT_EQ(line.substr(line.size() - 4), " = 1") << line;
    }
    // One font and one brush are created in each frame, so 1000 frames must delete 2000 objects.
    EXPECT_EQ(LinesOf(trace, "DeleteObject").size(), 2000u);
}
