// Whole games without a screen: the play frame's core steps driven by scripted arrow keys, with
// the record's invariants checked after every frame.
#include "core_fixture.h"

#include "core/ball_physics.h"
#include "core/rules.h"
#include "platform/headless/host_headless.h"

namespace {

using WholeGameTest = CoreTest;

int erasedCount = 0;
void CountErase(const Brick&) {
    ++erasedCount;
}

// Steers the paddle so the ball lands at the given offset from its left edge.
void SteerToward(int aim) {
    int wanted = game.ballX - aim;
    HoldKeys(game.paddleLeft > wanted + 1, game.paddleLeft < wanted - 1);
}

// Keeps the paddle's centre away from the ball.
void RunAway() {
    int centre = game.paddleLeft + game.paddleWidth / 2;
    HoldKeys(centre < game.ballX, centre >= game.ballX);
}

struct Tally {
    int misses = 0;
    bool wasAlive[brickRows][brickColumns];
};

testing::AssertionResult InvariantsHold(Tally& tally, long frame) {
    int dead = 0;
    for (int row = 0; row < brickRows; ++row) {
        for (int column = 0; column < brickColumns; ++column) {
            bool alive = game.bricks[row][column].alive != 0;
            if (alive && !tally.wasAlive[row][column]) {
                return testing::AssertionFailure()
                       << "frame " << frame << ": brick " << row << "," << column << " came back";
            }
            tally.wasAlive[row][column] = alive;
            dead += alive ? 0 : 1;
        }
    }
    // Ageing runs before the ball moves, so an age of 1 after the frame means a miss in it.
    if (game.missMessageAge == 1) {
        ++tally.misses;
    }
    if (game.destroyedCount != dead || erasedCount != dead) {
        return testing::AssertionFailure()
               << "frame " << frame << ": " << game.destroyedCount << " counted, " << erasedCount
               << " erased, " << dead << " gone";
    }
    if (game.score != 5 * dead - 50 * tally.misses) {
        return testing::AssertionFailure() << "frame " << frame << ": score " << game.score;
    }
    if (game.paddleLeft < 2 || game.paddleLeft > 710 || game.paddleLeft % 2 != 0) {
        return testing::AssertionFailure() << "frame " << frame << ": paddle " << game.paddleLeft;
    }
    if ((game.ballDy != 3 && game.ballDy != -3) || game.ballDx < -2 || game.ballDx > 2) {
        return testing::AssertionFailure()
               << "frame " << frame << ": step " << game.ballDx << "," << game.ballDy;
    }
    if (game.ballY < 4 || game.ballY > 559 || (game.ballY - 1) % 3 != 0 || game.ballX < 0 ||
        game.ballX > 800) {
        return testing::AssertionFailure()
               << "frame " << frame << ": ball " << game.ballX << "," << game.ballY;
    }
    if (!(game.effectiveRatio >= 0.0f)) {
        return testing::AssertionFailure()
               << "frame " << frame << ": ratio " << game.effectiveRatio;
    }
    return testing::AssertionSuccess();
}

// Plays from set-up until an outcome, in the play frame's order, with the given key script.
// Returns the outcome, or Continue if the frame limit ran out.
template <typename Script> Outcome PlayGame(DWORD startTick, Script script, Tally& tally) {
    game = StartRecord(); // each run of the program plays one game from a fresh record
    headless::SetTick(startTick);
    SetUpGame();
    erasedCount = 0;
    SetBrickEraseStep(CountErase);
    for (auto& row : tally.wasAlive) {
        for (bool& alive : row) {
            alive = true;
        }
    }
    for (long frame = 1; frame <= 2'000'000; ++frame) {
        script();
        if (frame % 66 == 0) {
            CountSecond();
        }
        UpdateEffectiveRatio();
        if (game.missMessageAge != 0) {
            AgeMissMessage();
        }
        AdvanceBall();
        ResolveCollisions();
        MovePaddle();
        EXPECT_TRUE(InvariantsHold(tally, frame));
        if (testing::Test::HasFailure()) {
            return Outcome::Continue;
        }
        Outcome outcome = TestOutcome();
        if (outcome != Outcome::Continue) {
            EXPECT_EQ(game.gameSeconds, static_cast<int>(frame / 66));
            return outcome;
        }
    }
    return Outcome::Continue;
}

// Lands the ball on each paddle zone in turn, so it leaves at every angle, and after a good
// landing now and then lets one ball go by, as long as the score can afford it. From the given
// landing on it only runs away.
struct KeyScript {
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

TEST_F(WholeGameTest, FollowingTheBallWinsTheGame) {
    for (DWORD startTick : {0u, 4321u, 987654u}) {
        SCOPED_TRACE(testing::Message() << "start tick " << startTick);
        Tally tally;
        EXPECT_EQ(PlayGame(startTick, KeyScript{.giveUpAt = 1'000'000}, tally), Outcome::Win);
        EXPECT_EQ(game.destroyedCount, 24);
        EXPECT_EQ(game.score, 120 - 50 * tally.misses);
        EXPECT_GT(tally.misses, 0);
    }
}

TEST_F(WholeGameTest, GivingUpLosesTheGame) {
    for (DWORD startTick : {0u, 4321u, 987654u}) {
        SCOPED_TRACE(testing::Message() << "start tick " << startTick);
        Tally tally;
        EXPECT_EQ(PlayGame(startTick, KeyScript{.giveUpAt = 12}, tally), Outcome::Loss);
        EXPECT_LT(game.score, -99);
        EXPECT_EQ(game.score, 5 * game.destroyedCount - 50 * tally.misses);
        EXPECT_LT(game.destroyedCount, 24);
    }
}

} // namespace
