// Soak: a million play frames on the headless host with random held keys and cheat presses.
#include "core/game_state.h"
#include "core/rules.h"
#include "platform/headless/host_headless.h"
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "screens/play_screen.h"
#include "screens/surface.h"
#include "services/window_services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace {

LRESULT CALLBACK SoakWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        surface = BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

long ResidentKilobytes() {
    long pages = 0;
    long resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
        resident = 0;
    }
    fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int StandingBricks() {
    int standing = 0;
    for (const auto& row : game.bricks) {
        for (const Brick& brick : row) {
            standing += brick.alive;
        }
    }
    return standing;
}

// The frame count comes from VOD_SOAK_FRAMES so a developer can run a short soak by hand.
long FramesToRun() {
    const char* frames = getenv("VOD_SOAK_FRAMES");
    return frames != nullptr ? atol(frames) : 1000000;
}

TEST(Soak, MillionFramesKeepStateObjectsAndMemory) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = SoakWindowProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "SOAK";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    gameWindow =
        CreateWindowExA(0, "SOAK", "soak", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gameWindow, nullptr);
    surface = GetDC(gameWindow);
    SelectObject(surface, smallFont);
    SetUpGame();

    const int baselineObjects = standin::LiveObjectCount();
    std::mt19937 random(20261218);
    bool everF1 = false;
    bool wasAlive[brickRows][brickColumns];
    for (int row = 0; row < brickRows; ++row) {
        for (int column = 0; column < brickColumns; ++column) {
            wasAlive[row][column] = game.bricks[row][column].alive != 0;
        }
    }

    const long frames = FramesToRun();
    long residentAtTenth = 0;
    for (long frame = 0; frame < frames; ++frame) {
        // Change the held arrows now and then, and press a cheat once in a long while.
        unsigned roll = random() % 1000;
        if (roll < 20) {
            int key = (roll % 2) ? VK_LEFT : VK_RIGHT;
            if (standin::KeyHeld(key)) {
                standin::KeyUp(key);
            } else {
                standin::KeyDown(key, false);
            }
        } else if (roll < 23) {
            WPARAM cheat = VK_F1 + (roll - 20);
            everF1 = everF1 || cheat == VK_F1;
            standin::KeyDown(static_cast<int>(cheat), false);
            standin::KeyUp(static_cast<int>(cheat));
        }

        // One message a frame, as the play loop takes them.
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN) {
                ApplyPlayKey(msg.wParam);
            } else if (msg.message == WM_TIMER) {
                CountSecond();
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        PlayFrame();
        (void)TestOutcome();

        ASSERT_EQ(standin::LiveObjectCount(), baselineObjects) << "frame " << frame;
        ASSERT_TRUE(game.ballDy == 3 || game.ballDy == -3) << "frame " << frame;
        ASSERT_GE(game.ballDx, -2) << "frame " << frame;
        ASSERT_LE(game.ballDx, 2) << "frame " << frame;
        ASSERT_GE(game.paddleLeft, 2) << "frame " << frame;
        ASSERT_LE(game.paddleLeft, 710) << "frame " << frame;
        int knockedOut = brickTotal - StandingBricks();
        if (everF1) {
            ASSERT_GE(game.destroyedCount, knockedOut) << "frame " << frame;
        } else {
            ASSERT_EQ(game.destroyedCount, knockedOut) << "frame " << frame;
        }
        for (int row = 0; row < brickRows; ++row) {
            for (int column = 0; column < brickColumns; ++column) {
                bool alive = game.bricks[row][column].alive != 0;
                ASSERT_FALSE(alive && !wasAlive[row][column]) << "a brick came back";
                wasAlive[row][column] = alive;
            }
        }
        if (frame == frames / 10) {
            residentAtTenth = ResidentKilobytes();
        }
    }
    // Memory stays flat once the caches have warmed up.
    long growth = ResidentKilobytes() - residentAtTenth;
    printf("soak: %ld frames, resident growth after the first tenth %ld KiB\n", frames, growth);
    EXPECT_LT(growth, 1024);
}

} // namespace
