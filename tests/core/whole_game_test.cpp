// Whole games played by the real WinMain on the headless host with a steering player, the play
// record's invariants and the erased bricks checked after every frame.
#include "game_run.h"

#include "platform/host.h"
#include "platform/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// What the child's player keeps between polls; each game starts from a fresh process.
struct Tally {
    bool wasAlive[brickRows][brickColumns];
    int misses = 0;
    int timersInPlay = 0; // WM_TIMER messages the play loop took
    long frames = 0;
} tally;

// Steers the paddle so the ball lands at the given offset from its left edge.
void SteerToward(int aim) {
    int wanted = game.ballX - aim;
    gamerun::HoldArrows(game.paddleLeft > wanted + 1, game.paddleLeft < wanted - 1);
}

// Keeps the paddle's centre away from the ball.
void RunAway() {
    int centre = game.paddleLeft + game.paddleWidth / 2;
    gamerun::HoldArrows(centre < game.ballX, centre >= game.ballX);
}

// A brick knocked out in the last frame is black on screen by its end, but for what of the ball
// was drawn over it before the hit.
std::string ErasedOnScreen(const Brick& brick) {
    const uint32_t* pixels = standin::Framebuffer();
    int lit = 0;
    for (int y = brick.top; y < brick.top + brickHeight; ++y) {
        for (int x = brick.left; x < brick.left + brickWidth; ++x) {
            lit += (pixels[y * standin::framebufferWidth + x] & 0xFFFFFF) != 0 ? 1 : 0;
        }
    }
    constexpr int ballPixels = (2 * ballRadius) * (2 * ballRadius);
    if (lit > ballPixels) {
        return "brick at " + std::to_string(brick.left) + "," + std::to_string(brick.top) +
               " knocked out but " + std::to_string(lit) + " pixels still lit";
    }
    return "";
}

// The record after a frame. onScreen: the picture is still the play frame's.
std::string Invariants(bool onScreen) {
    int dead = 0;
    for (int row = 0; row < brickRows; ++row) {
        for (int column = 0; column < brickColumns; ++column) {
            const Brick& brick = game.bricks[row][column];
            bool alive = brick.alive != 0;
            if (alive && !tally.wasAlive[row][column]) {
                return "brick " + std::to_string(row) + "," + std::to_string(column) + " came back";
            }
            if (!alive && tally.wasAlive[row][column] && onScreen) {
                std::string erased = ErasedOnScreen(brick);
                if (!erased.empty()) {
                    return erased;
                }
            }
            tally.wasAlive[row][column] = alive;
            dead += alive ? 0 : 1;
        }
    }
    // Ageing runs before the ball moves, so an age of 1 after the frame means a miss in it.
    if (game.missMessageAge == 1) {
        ++tally.misses;
    }
    std::string state = "score " + std::to_string(game.score) + ", " +
                        std::to_string(game.destroyedCount) + " counted, " + std::to_string(dead) +
                        " gone, " + std::to_string(tally.misses) + " misses";
    if (game.destroyedCount != dead || game.score != 5 * dead - 50 * tally.misses) {
        return state;
    }
    if (game.paddleLeft < 2 || game.paddleLeft > 710 || game.paddleLeft % 2 != 0) {
        return "paddle at " + std::to_string(game.paddleLeft);
    }
    if ((game.ballDy != 3 && game.ballDy != -3) || game.ballDx < -2 || game.ballDx > 2) {
        return "ball step " + std::to_string(game.ballDx) + "," + std::to_string(game.ballDy);
    }
    if (game.ballY < 4 || game.ballY > 559 || (game.ballY - 1) % 3 != 0 || game.ballX < 0 ||
        game.ballX > 800) {
        return "ball at " + std::to_string(game.ballX) + "," + std::to_string(game.ballY);
    }
    if (!(game.effectiveRatio >= 0.0f)) {
        return "ratio " + std::to_string(game.effectiveRatio);
    }
    // The play loop counts each tick it takes, and nothing else moves the game clock.
    if (game.gameSeconds != tally.timersInPlay) {
        return "game clock " + std::to_string(game.gameSeconds) + " after " +
               std::to_string(tally.timersInPlay) + " ticks";
    }
    return "";
}

// Lands the ball on each paddle zone in turn, so it leaves at every angle, and after a good
// landing now and then lets one ball go by, as long as the score can afford it. From the given
// landing on it only runs away.
struct Steering {
    int landings = 0;
    bool missing = false;
    int giveUpAt;

    void operator()() {
        if (game.ballDy < 0 && game.ballY == 556) {
            ++landings; // the first frame after a bounce off the floor
            missing = landings >= giveUpAt || (landings % 4 == 3 && game.score >= 50);
        }
        const int aims[] = {40, 20, 60, 5, 75, 30, 50};
        if (missing) {
            RunAway();
        } else {
            SteerToward(aims[landings % 7]);
        }
    }
};

gamerun::Game SteeredGame(DWORD startTick, int giveUpAt) {
    gamerun::Game played;
    played.startTick = startTick;
    played.maxMs = 3'600'000; // an hour of play: the steering ends every game long before
    played.onPoll = [steer = Steering{.giveUpAt = giveUpAt}](const gamerun::Poll& poll) mutable {
        if (!poll.inPlay) {
            for (auto& row : tally.wasAlive) {
                for (bool& alive : row) {
                    alive = true;
                }
            }
            return std::string();
        }
        // The first poll of play comes before its first frame.
        std::string failure = Invariants(true);
        tally.timersInPlay += poll.took && poll.message == WM_TIMER ? 1 : 0;
        ++tally.frames;
        steer();
        return failure;
    };
    played.atEnd = [] {
        // The last frame, seen after the end screen has covered it.
        std::string failure = Invariants(false);
        gamerun::counts = {tally.misses, tally.frames};
        return failure;
    };
    return played;
}

TEST(WholeGame, FollowingTheBallWinsTheGame) {
    for (DWORD startTick : {0u, 4321u, 987654u}) {
        SCOPED_TRACE(testing::Message() << "start tick " << startTick);
        gamerun::Result result = gamerun::Play(SteeredGame(startTick, 1'000'000));
        EXPECT_EQ(result.failure, "");
        ASSERT_TRUE(result.ended);
        long misses = result.counts[0];
        EXPECT_EQ(result.finalGame.destroyedCount, 24);
        EXPECT_EQ(result.finalGame.score, 120 - 50 * misses);
        EXPECT_GT(misses, 0);
        // The last message taken before the win screen: a key or the timer.
        EXPECT_TRUE(result.status == VK_LEFT || result.status == VK_RIGHT || result.status == 1)
            << result.status;
    }
}

TEST(WholeGame, GivingUpLosesTheGame) {
    for (DWORD startTick : {0u, 4321u, 987654u}) {
        SCOPED_TRACE(testing::Message() << "start tick " << startTick);
        gamerun::Result result = gamerun::Play(SteeredGame(startTick, 12));
        EXPECT_EQ(result.failure, "");
        ASSERT_TRUE(result.ended);
        EXPECT_LT(result.finalGame.score, -99);
        EXPECT_EQ(result.finalGame.score,
                  5 * result.finalGame.destroyedCount - 50 * result.counts[0]);
        EXPECT_LT(result.finalGame.destroyedCount, 24);
    }
}

// A player whose key script is short enough to write down: once per fall, when the ball has
// passed the bricks, it works out where the ball will land and holds one arrow for as many
// frames as the paddle needs to meet it with the next zone of aims. The scripted games of
// tests/shell/scenario_test.cpp were found with it: run this with
// --gtest_also_run_disabled_tests and VOD_HOLDS_TICK=N (the start tick) to print each hold as
// {ms, key, frames}, and the game's end.
struct Holds {
    int falls = 0;
    bool planned = false;
    long holdStart = -1; // the poll at which the arrow held went down, or -1
    long holdEnds = -1;  // the poll at which it goes up
    bool holdingLeft = false;
    std::string printed = "";

    void EndHold(long ms) {
        printed += "    {" + std::to_string(holdStart) + ", " +
                   (holdingLeft ? "\"LEFT\"" : "\"RIGHT\"") + ", " +
                   std::to_string((ms - holdStart) / 15) + "},\n";
        holdStart = -1;
    }

    void operator()(const gamerun::Poll& poll) {
        long now = static_cast<long>(poll.ms);
        if (holdStart >= 0 && now == holdEnds) {
            gamerun::HoldArrows(false, false);
            EndHold(now);
        }
        if (game.ballDy < 0) {
            planned = false;
            return;
        }
        if (planned || game.ballY < 290) {
            return;
        }
        planned = true;
        // The ball's fall to the floor: nothing but the walls is in its way.
        int x = game.ballX;
        int dx = game.ballDx;
        for (int y = game.ballY; y + ballRadius < floorContactY; y += game.ballDy) {
            x += dx;
            if (x + ballRadius >= rightWallX || x - ballRadius <= 0) {
                dx = -dx;
            }
        }
        const int aims[] = {40, 20, 60, 5, 75, 30, 50};
        int wanted = std::clamp(x - aims[falls++ % 7], 2, 710);
        int frames = std::abs(wanted - game.paddleLeft) / 2;
        if (frames == 0) {
            return;
        }
        // A hold still running ends where the new one starts.
        if (holdStart >= 0) {
            EndHold(now);
        }
        holdingLeft = wanted < game.paddleLeft;
        gamerun::HoldArrows(holdingLeft, !holdingLeft);
        holdStart = now;
        holdEnds = now + 15 * frames;
    }
};

TEST(WholeGame, DISABLED_PrintsTheHoldsOfAScriptablePlayer) {
    const char* tick = getenv("VOD_HOLDS_TICK");
    gamerun::Game played;
    played.startTick = tick != nullptr ? static_cast<DWORD>(atol(tick)) : 0;
    played.maxMs = 1'200'000;
    played.onPoll = [holds = Holds{}](const gamerun::Poll& poll) mutable {
        if (poll.inPlay) {
            holds(poll);
            fputs(holds.printed.c_str(), stdout);
            fflush(stdout);
            holds.printed.clear();
        }
        return std::string();
    };
    played.atEnd = [] {
        printf("end: score %d, %d bricks, %d s\n", game.score, game.destroyedCount,
               game.gameSeconds);
        fflush(stdout);
        return std::string();
    };
    gamerun::Result result = gamerun::Play(played);
    EXPECT_EQ(result.failure, "");
}

} // namespace
