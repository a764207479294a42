// Pictures of every screen, written under the build tree for a person to look at.
#include "screens_fixture.h"

#include "core/rules.h"
#include "screens/end_screens.h"
#include "screens/play_screen.h"
#include "screens/title_screen.h"
#include "services/window_services.h"

#include <cstdio>

using SnapshotTest = ScreensTest;

TEST_F(SnapshotTest, WritesTheTitlePlayAndEndScreens) {
    game.gameSeconds = 1;
    DrawTitleFrame();
    DrawTitleFrame();
    std::printf("title: %s\n", Snapshot("title").c_str());

    // Play from the title's picture as the game does: the paint erases it to black.
    game.gameSeconds = 0;
    InvalidateRect(gameWindow, nullptr, TRUE);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
    // Straight down beside the paddle: a miss, a brick knocked out on the way up, and a second
    // miss, caught with its message showing over the re-flowed ramp.
    LayOutField(302, 310, 0, 3);
    for (int frame = 0; frame < 1000; ++frame) {
        if (frame % 66 == 0) {
            CountSecond();
        }
        TakeOneMessage();
        PlayFrame();
        if (game.destroyedCount == 1 && game.missMessageAge == 10) {
            break;
        }
    }
    EXPECT_EQ(game.score, -95);
    std::printf("play: %s\n", Snapshot("play").c_str());

    ShowWinScreen();
    std::printf("win: %s\n", Snapshot("win").c_str());
    ShowLoseScreen();
    std::printf("lose: %s\n", Snapshot("lose").c_str());
}
