// The play record at program start and after SetUpGame: paddle, ball column, timer and bricks.
#include "core_fixture.h"

#include "platform/headless/host_headless.h"
#include "platform/host.h"
#include "platform/test_hooks.h"

#include <cstring>
#include <set>

namespace {

// Taken during static initialisation: the record must already hold its start values then.
const GameState recordAtLoad = game;

// The order of dynamic initialisation across source files is not fixed, so a record filled in that
// way could still be zero when recordAtLoad copies it. The byte comparison covers the whole
// record, with ballDy as the one field that is not zero.
TEST(GameRecord, HoldsItsStartValuesDuringStaticInitialisation) {
    GameState expected{};
    expected.ballDy = 3;
    EXPECT_EQ(std::memcmp(&recordAtLoad, &expected, sizeof expected), 0);
}

using SetUpGameTest = CoreTest;

TEST_F(SetUpGameTest, PlacesPaddleBallAndBricksAndStartsTheTimer) {
    headless::SetTick(5000);
    SetUpGame();

    EXPECT_EQ(game.paddleLeft, 350);
    EXPECT_EQ(game.paddleTop, 560);
    EXPECT_EQ(game.paddleWidth, 80);
    EXPECT_EQ(game.paddleHeight, 10);
    // The start column has 200 possible values, both ends included, so the test checks the range
    // and not one number.
    EXPECT_GE(game.ballX, 300);
    EXPECT_LE(game.ballX, 499);
    EXPECT_EQ(game.ballY, 310);
    // Left as they were: the ball falls straight down and nothing is scored yet.
    EXPECT_EQ(game.ballDx, 0);
    EXPECT_EQ(game.ballDy, 3);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.destroyedCount, 0);
    EXPECT_EQ(game.gameSeconds, 0);
    EXPECT_EQ(game.missMessageAge, 0);
    EXPECT_EQ(game.effectiveRatio, 0.0f);

    auto timers = standin::ActiveTimers();
    ASSERT_EQ(timers.size(), 1u);
    // ReleaseResources stops the timer by this same id, 1, so the two must stay in step.
    EXPECT_EQ(timers[0].id, 1u);
    EXPECT_EQ(timers[0].period, 1000u);

    // Columns are 115 apart and rows 65 apart, which leaves gaps of 25 between bricks 90 wide and
    // 40 high.
    const int lefts[brickColumns] = {60, 175, 290, 405, 520, 635};
    const int tops[brickRows] = {40, 105, 170, 235};
    for (int row = 0; row < brickRows; ++row) {
        for (int column = 0; column < brickColumns; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            EXPECT_EQ(game.bricks[row][column].alive, 1);
            EXPECT_EQ(game.bricks[row][column].left, lefts[column]);
            EXPECT_EQ(game.bricks[row][column].top, tops[row]);
        }
    }
}

TEST_F(SetUpGameTest, BallColumnComesFromTheTickCount) {
    // The last value lies beyond the signed range: taken as a signed -1, its remainder could be
    // negative and place the ball left of 300.
    const DWORD ticks[] = {0, 1, 2, 999, 1000, 65537, 123456789, 0x7FFFFFFF, 0xFFFFFFFF};
    std::set<int> columns;
    for (DWORD tick : ticks) {
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        headless::SetTick(tick);
        SetUpGame();
        int first = game.ballX;
        EXPECT_GE(first, 300);
        EXPECT_LE(first, 499);
        // The clock is set again so that the second call sees the same tick and must choose the
        // same column.
        headless::SetTick(tick);
        SetUpGame();
        EXPECT_EQ(game.ballX, first);
        columns.insert(first);
    }
    // Without this check, a column that ignored the clock would pass.
    EXPECT_GT(columns.size(), 1u);
}

} // namespace
