// The game's own play frames on the SDL host while its window takes one size after another: a
// brick knocked out before stays black at every size, the bricks still standing and the paddle
// show, each where the field drawn at that size puts it.
#include "private_display.h"

#include "core/game_state.h"
#include "field_layout.h"
#include "platform/field/field_placement.h"
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "screens/play_screen.h"
#include "screens/surface.h"
#include "services/window_services.h"
#include "tests/screen_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr const char* caption = "vod resize test";
using namespace screen_colours;

LRESULT CALLBACK GameLikeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        surface = BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// One iteration of the play loop: a message, then a play frame with its 15 ms wait.
void PlayOneFrame() {
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    PlayFrame();
}

// The brick's colour in the ramp over the standing bricks, as DrawBricks gives it.
uint32_t RampColour(int standingBefore) {
    uint32_t redAndBlue = static_cast<uint32_t>(255 - standingBefore * 10 % 256);
    return redAndBlue << 16 | 205u << 8 | redAndBlue;
}

TEST(SdlResizeInPlay, AKnockedOutBrickStaysBlackAndThePaddleShowsAtEverySize) {
    PrivateDisplay display;
    std::string why;
    ASSERT_TRUE(display.Start(2000, 1500, &why)) << why;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = GameLikeWindowProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "RESIZETEST";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    gameWindow = CreateWindowExA(0, "RESIZETEST", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gameWindow, nullptr);
    surface = GetDC(gameWindow);
    std::string id = RunCommand(std::string("xdotool search --name '^") + caption + "$'");
    ASSERT_FALSE(id.empty());
    id = id.substr(0, id.find('\n'));

    // Straight up into the bottom row's first brick.
    LayOutField(105, 300, 0, -3);
    SelectObject(surface, smallFont);
    for (int frame = 0; frame < 200 && game.destroyedCount == 0; ++frame) {
        PlayOneFrame();
    }
    ASSERT_EQ(game.destroyedCount, 1);
    ASSERT_EQ(game.bricks[3][0].alive, 0);

    struct Size {
        int width;
        int height;
    };
    for (Size size : {Size{1000, 750}, Size{700, 500}, Size{1920, 1080}, Size{1234, 567},
                      Size{801, 1400}, Size{800, 600}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        RunCommand("xdotool windowsize --sync " + id + " " + std::to_string(size.width) + " " +
                   std::to_string(size.height));
        for (int frame = 0; frame < 20; ++frame) {
            PlayOneFrame();
        }
        Screenshot shot;
        ASSERT_TRUE(TakeScreenshot(display, &shot));
        standin::Placement place = standin::FieldPlacement(size.width, size.height);
        // The centre of field pixel (x, y) on the screen.
        auto at = [&](double x, double y) {
            return shot.At(place.x + static_cast<int>(std::floor((x + 0.5) * place.width / 800)),
                           place.y + static_cast<int>(std::floor((y + 0.5) * place.height / 600)));
        };
        const Brick& gone = game.bricks[3][0];
        for (int x = gone.left + 5; x < gone.left + brickWidth - 5; x += 20) {
            for (int y = gone.top + 5; y < gone.top + brickHeight - 5; y += 10) {
                EXPECT_EQ(at(x, y), 0u)
                    << "the knocked-out brick, at field pixel " << x << "," << y;
            }
        }
        const Brick& first = game.bricks[0][0];
        EXPECT_EQ(at(first.left + 45, first.top + 20), RampColour(0)) << "the first brick";
        const Brick& last = game.bricks[3][5];
        EXPECT_EQ(at(last.left + 45, last.top + 20), RampColour(22)) << "the last brick";
        EXPECT_EQ(at(game.paddleLeft + 40, game.paddleTop + 5), paddleBlue) << "the paddle";
    }
    ReleaseDC(gameWindow, surface);
    DestroyWindow(gameWindow);
}

} // namespace
