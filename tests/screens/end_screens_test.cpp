// The win and lose screens: texts, colours, positions, jingles, how long they hold, and that
// they are shown before the sleep without touching the message queue.
#include "screens_fixture.h"

#include "core/rules.h"
#include "platform/headless/host_headless.h"
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "screens/end_screens.h"
#include "screens/play_screen.h"
#include "screens/title_screen.h"
#include "services/window_services.h"

using EndScreensTest = ScreensTest;

TEST_F(EndScreensTest, TheWinScreenShowsItsCaptionAndRatioOnAClearedWindow) {
    // The title and a play frame are drawn first so that the window has something to clear. The
    // trace is then emptied, leaving only the win screen's own calls.
    DrawTitleFrame();
    PlayFrame();
    TakeTrace();
    game.score = 25;
    game.gameSeconds = 40;
    UpdateEffectiveRatio();
    DWORD before = headless::Now();
    ShowWinScreen();
    // The difference must be exactly the sleep, so the drawing may add no time to the headless
    // clock.
    EXPECT_EQ(headless::Now() - before, 4000u);

    std::vector<std::string> trace = TakeTrace();
    // Index 1 means the jingle starts after just one other traced call, before any text is drawn.
    EXPECT_EQ(Find(trace, "PlaySoundA \"celt1\" 0x40005"), 1u);
    EXPECT_EQ(LinesOf(trace, "TextOutA"),
              (std::vector<std::string>{"TextOutA 225 200 \"YOU WIN!\" 8",
                                        "TextOutA 200 350 \"Effective scores:    6.3\" 24"}));
    size_t captionLine = Find(trace, "TextOutA 225 200");
    // The search starts at the caption, so an earlier switch to white does not count. The order
    // has to be red, caption, white, ratio.
    size_t white = Find(trace, "SetTextColor 0xFFFFFF", captionLine);
    EXPECT_LT(Find(trace, "SetTextColor 0x0000FF"), captionLine);
    EXPECT_LT(white, Find(trace, "TextOutA 200 350"));
    EXPECT_EQ(LinesOf(trace, "Sleep"), std::vector<std::string>{"Sleep 4000"});

    // The caption in red and the ratio in white, on black; everything else is black: the title
    // and the play field are gone.
    int caption = CountTextPixels(225, 200, 800, 290, pixelRed, pixelBlack);
    int ratio = CountTextPixels(200, 350, 800, 390, pixelWhite, pixelBlack);
    EXPECT_GT(caption, 500);
    EXPECT_GT(ratio, 200);
    // The counts must add up to all 480000 pixels, so a leftover of any other colour, or text
    // outside the two rectangles, fails.
    EXPECT_EQ(CountPixels(0, 0, 800, 600, pixelBlack) + caption + ratio, 800 * 600);
    // A drawing object that the screen creates and does not delete would raise this count.
    EXPECT_EQ(standin::LiveObjectCount(), persistentObjectCount);
}

TEST_F(EndScreensTest, AWinByF1AtTheVeryStartShowsZeroRightAlignedInSixCharacters) {
    ApplyPlayKey(VK_F1);
    PlayFrame();
    ASSERT_EQ(TestOutcome(), Outcome::Win);
    TakeTrace();
    ShowWinScreen();
    // The label takes 17 characters, then come a space and a field of six, which makes the 24
    // passed to TextOutA.
    EXPECT_EQ(LinesOf(TakeTrace(), "TextOutA 200 350"),
              std::vector<std::string>{"TextOutA 200 350 \"Effective scores:    0.0\" 24"});
}

TEST_F(EndScreensTest, AnInfiniteRatioShowsAsInf) {
    ApplyPlayKey(VK_F3);
    UpdateEffectiveRatio();
    ShowWinScreen();
    // The word "inf" is padded to the same six characters, so the length stays 24.
    EXPECT_EQ(LinesOf(TakeTrace(), "TextOutA 200 350"),
              std::vector<std::string>{"TextOutA 200 350 \"Effective scores:    inf\" 24"});
}

TEST_F(EndScreensTest, TheLoseScreenShowsTheHintAndItsCaption) {
    DrawTitleFrame();
    PlayFrame();
    TakeTrace();
    DWORD before = headless::Now();
    ShowLoseScreen();
    EXPECT_EQ(headless::Now() - before, 3000u);

    std::vector<std::string> trace = TakeTrace();
    // Here the jingle is the very first traced call.
    EXPECT_EQ(Find(trace, "PlaySoundA \"french22\" 0x40005"), 0u);
    // The length counts bytes: the hint's 13 characters take two bytes each, whereas UTF-8 would
    // need 39.
    EXPECT_EQ(LinesOf(trace, "TextOutA"),
              (std::vector<std::string>{"TextOutA 1 1 \"提示：主界面坐上角写有秘籍\" 26",
                                        "TextOutA 210 250 \"YOU LOSE!\" 9"}));
    EXPECT_LT(Find(trace, "SetTextColor 0xFFFFFF"), Find(trace, "TextOutA 1 1"));
    EXPECT_LT(Find(trace, "SetTextColor 0x00FF00"), Find(trace, "TextOutA 210 250"));
    EXPECT_EQ(LinesOf(trace, "Sleep"), std::vector<std::string>{"Sleep 3000"});

    int hint = CountTextPixels(1, 1, 300, 17, pixelWhite, pixelBlack);
    int caption = CountTextPixels(210, 250, 800, 340, pixelGreen, pixelBlack);
    EXPECT_GT(hint, 50);
    EXPECT_GT(caption, 500);
    EXPECT_EQ(CountPixels(0, 0, 800, 600, pixelBlack) + hint + caption, 800 * 600);
    EXPECT_EQ(standin::LiveObjectCount(), persistentObjectCount);
}

TEST_F(EndScreensTest, TheScreensAreHandedOverBeforeTheSleepWithoutTakingAMessage) {
    // Dispatching everything that waits gives each round an empty queue, so the peeks below can
    // only find what the round itself put there.
    auto drain = [] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
    };
    // The posted tick stands in for the one-second timer, which would add ticks of its own
    // during the pause.
    KillTimer(gameWindow, 1);
    for (void (*screen)() : {ShowWinScreen, ShowLoseScreen}) {
        drain();
        // The tick is posted before the key goes down, and the peeks after the screen rely on that
        // order.
        PostMessageA(gameWindow, WM_TIMER, 1, 0);
        standin::KeyDown(VK_ESCAPE, false);
        TakeTrace();
        screen();
        std::vector<std::string> trace = TakeTrace();
        size_t sleep = Find(trace, "Sleep");
        // This guards the two lookups below, which would index before the start of the trace.
        ASSERT_GE(sleep, 2u);
        EXPECT_EQ(trace[sleep - 2], "GdiFlush");
        // A peek that finds nothing, though messages wait: the kind Wine presents from.
        EXPECT_EQ(trace[sleep - 1], "PeekMessageA 32768 32768 0 = 0");

        // Both messages still wait, in their order.
        MSG message{};
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_ESCAPE));
        // An empty queue after the two shows that the screen added no message of its own.
        EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        // The key is released and its message drained so that the second screen starts from the
        // same state as the first.
        standin::KeyUp(VK_ESCAPE);
        drain();
    }
}
