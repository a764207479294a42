// Soak: a million play frames of the real WinMain on the headless host, game after game, with a
// player that mostly follows the ball, now and then holds random arrows and presses the cheats.
#include "game_run.h"

#include "platform/host.h"
#include "platform/test_hooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace {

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

// The frame count comes from VOD_SOAK_FRAMES so a developer can run a short soak by hand.
long FramesToRun() {
    const char* frames = getenv("VOD_SOAK_FRAMES");
    return frames != nullptr ? atol(frames) : 1000000;
}

// Frames after which the caches have warmed up and memory is to stay flat.
constexpr long warmFrames = 2000;

// What the child's player keeps between polls; each game starts from a fresh process.
struct Soak {
    std::mt19937 random;
    long frames = 0;
    int baselineObjects = -1;
    bool everF1 = false;
    bool wandering = false;
    long phaseEnds = 0;
    int aim = 40;
    bool wasAlive[brickRows][brickColumns];
} soak;

void Toggle(int key) {
    standin::KeyHeld(key) ? standin::KeyUp(key) : standin::KeyDown(key, false);
}

void Tap(int key) {
    standin::KeyDown(key, false);
    standin::KeyUp(key);
}

// The player's move for the coming frame.
void Play() {
    if (soak.frames >= soak.phaseEnds) {
        soak.wandering = soak.random() % 4 == 0;
        soak.phaseEnds = soak.frames + 200 + soak.random() % 2000;
    }
    if (soak.wandering) {
        // Change the held arrows now and then.
        unsigned roll = soak.random() % 100;
        if (roll < 2) {
            Toggle(roll == 0 ? VK_LEFT : VK_RIGHT);
        }
    } else {
        if (game.ballDy < 0 && game.ballY == 556) {
            soak.aim = 5 + static_cast<int>(soak.random() % 71); // a new zone after each landing
        }
        int wanted = game.ballX - soak.aim;
        gamerun::HoldArrows(game.paddleLeft > wanted + 1, game.paddleLeft < wanted - 1);
    }
    // F3 now and then; F1 and F2 end a game, so rarely.
    unsigned roll = soak.random() % 400000;
    if (roll < 250) {
        Tap(VK_F3);
    } else if (roll == 250) {
        soak.everF1 = true;
        Tap(VK_F1);
    } else if (roll == 251) {
        Tap(VK_F2);
    }
}

// The record and the objects after a frame; expectedObjects: how many objects should be live.
std::string Check(int expectedObjects) {
    if (standin::LiveObjectCount() != expectedObjects) {
        return std::to_string(standin::LiveObjectCount()) + " objects, not " +
               std::to_string(expectedObjects);
    }
    if ((game.ballDy != 3 && game.ballDy != -3) || game.ballDx < -2 || game.ballDx > 2) {
        return "ball step " + std::to_string(game.ballDx) + "," + std::to_string(game.ballDy);
    }
    if (game.paddleLeft < 2 || game.paddleLeft > 710) {
        return "paddle at " + std::to_string(game.paddleLeft);
    }
    int knockedOut = 0;
    for (int row = 0; row < brickRows; ++row) {
        for (int column = 0; column < brickColumns; ++column) {
            bool alive = game.bricks[row][column].alive != 0;
            if (alive && !soak.wasAlive[row][column]) {
                return "a brick came back";
            }
            soak.wasAlive[row][column] = alive;
            knockedOut += alive ? 0 : 1;
        }
    }
    if (soak.everF1 ? game.destroyedCount < knockedOut : game.destroyedCount != knockedOut) {
        return std::to_string(game.destroyedCount) + " counted, " + std::to_string(knockedOut) +
               " knocked out";
    }
    return "";
}

gamerun::Game SoakGame(unsigned seed, long frameLimit) {
    gamerun::Game played;
    played.startTick = seed * 7919u;
    // A game the player keeps alive for longer than the soak has left is cut off there.
    played.maxMs = static_cast<DWORD>(std::min(frameLimit, 10'000'000L) * 15 + 10000);
    played.onPoll = [seed](const gamerun::Poll& poll) {
        if (!poll.inPlay) {
            soak.random.seed(seed);
            for (auto& row : soak.wasAlive) {
                for (bool& alive : row) {
                    alive = true;
                }
            }
            return std::string();
        }
        if (soak.baselineObjects < 0) {
            soak.baselineObjects = standin::LiveObjectCount();
        }
        std::string failure = Check(soak.baselineObjects);
        if (!failure.empty()) {
            return "frame " + std::to_string(soak.frames) + ": " + failure;
        }
        // Resident memory every thousand frames of play, from the warm-up on; the end screens'
        // large fonts are not the soak's business.
        if (soak.frames >= warmFrames && soak.frames % 1000 == 0) {
            gamerun::counts[2] = ResidentKilobytes();
            if (soak.frames == warmFrames) {
                gamerun::counts[1] = gamerun::counts[2];
            }
        }
        gamerun::counts[0] = ++soak.frames;
        Play();
        return std::string();
    };
    played.atEnd = [] {
        // The run has released everything it made.
        return Check(0);
    };
    return played;
}

TEST(Soak, MillionFramesKeepStateObjectsAndMemory) {
    const long frames = FramesToRun();
    long played = 0;
    long growth = 0;
    int games = 0;
    int cutOff = 0;
    while (played < frames) {
        gamerun::Result result =
            gamerun::Play(SoakGame(static_cast<unsigned>(games), frames - played));
        ++games;
        ASSERT_EQ(result.failure, "") << "game " << games;
        played += result.counts[0];
        cutOff += result.ended ? 0 : 1;
        if (result.counts[0] >= warmFrames + 1000) {
            growth += result.counts[2] - result.counts[1];
        }
    }
    // Memory stays flat once the caches have warmed up. A game still meets texts its caches have
    // not seen (a longer score, a new ratio), a few KiB over a game; anything kept every frame
    // costs at least 32 bytes with the allocator's overhead, some 20 MiB over the soak.
    printf("soak: %ld frames in %d games (%d cut off), resident growth after warming up %ld KiB\n",
           played, games, cutOff, growth);
    EXPECT_LT(growth, 4096);
}

} // namespace
