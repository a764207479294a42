// Paddle control, cheats, score saturation, the ratio, the miss message's age and the outcome.
#include "core_fixture.h"

#include "core/ball_physics.h"
#include "core/rules.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

using RulesTest = CoreTest;

// Checks the game rules through the one global game record: a test sets its fields or lays out the
// whole field, calls the rules, and reads the record back. Rows of a table share that record, so
// each row sets the inputs it depends on before the call. LayOutField replaces the whole record,
// score and counts included, so a test that needs a special score sets it afterwards.
TEST_F(RulesTest, PaddleMovesByHeldKeysWithinItsLimits) {
    struct Case {
        int from;
        bool left, right;
        int to;
    };
    // With both keys held, the left step comes before the right one, each with its own limit
    // check: from 2 the left step is refused and the right one gives 4, while from 710 the paddle
    // goes to 708 and back to 710.
    const Case cases[] = {
        {350, false, false, 350}, {350, true, false, 348}, {350, false, true, 352},
        {350, true, true, 350},   {4, true, false, 2},     {2, true, false, 2},
        {2, true, true, 4},       {4, true, true, 4},      {708, false, true, 710},
        {710, false, true, 710},  {710, true, true, 710},  {710, true, false, 708},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "from " << c.from << " left " << c.left << " right " << c.right);
        game.paddleLeft = c.from;
        game.paddleWidth = 80;
        HoldKeys(c.left, c.right);
        MovePaddle();
        EXPECT_EQ(game.paddleLeft, c.to);
    }
}

TEST_F(RulesTest, HeldKeyStopsThePaddleAtTwoAndAtSevenHundredTen) {
    LayOutField(400, 310, 0, 3);
    HoldKeys(true, false);
    // At 2 pixels a frame the full run between 710 and 2 takes 354 frames, so 400 reach the limit
    // and then keep pushing against it.
    for (int frame = 0; frame < 400; ++frame) {
        MovePaddle();
    }
    EXPECT_EQ(game.paddleLeft, 2);
    HoldKeys(false, true);
    for (int frame = 0; frame < 400; ++frame) {
        MovePaddle();
    }
    EXPECT_EQ(game.paddleLeft, 710); // its right edge at 790
    HoldKeys(false, false);
    MovePaddle();
    EXPECT_EQ(game.paddleLeft, 710);
}

TEST_F(RulesTest, CheatKeys) {
    struct Case {
        WPARAM key;
        int score, destroyed;
    };
    // F1 and F2 assign fixed values, while F3 adds 100 to the score, so 35 becomes 135. The other
    // keys here must change neither value.
    const Case cases[] = {
        {VK_F1, 35, 24},  {VK_F2, -200, 7}, {VK_F3, 135, 7},    {VK_ESCAPE, 35, 7},
        {VK_LEFT, 35, 7}, {VK_F4, 35, 7},   {VK_RETURN, 35, 7}, {'A', 35, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        game.score = 35;
        game.destroyedCount = 7;
        ApplyPlayKey(c.key);
        EXPECT_EQ(game.score, c.score);
        EXPECT_EQ(game.destroyedCount, c.destroyed);
    }
}

TEST_F(RulesTest, ScoreSaturatesInsteadOfOverflowing) {
    game.score = INT_MAX - 150;
    ApplyPlayKey(VK_F3);
    EXPECT_EQ(game.score, INT_MAX - 50);
    ApplyPlayKey(VK_F3);
    EXPECT_EQ(game.score, INT_MAX);
    ApplyPlayKey(VK_F3); // auto-repeat keeps coming
    EXPECT_EQ(game.score, INT_MAX);
    EXPECT_EQ(TestOutcome(), Outcome::Continue);
    // Points cut off at the limit are not remembered: taking 50 away counts down from INT_MAX
    // itself.
    AddToScore(-50);
    EXPECT_EQ(game.score, INT_MAX - 50);

    game.score = INT_MIN + 20;
    AddToScore(-50);
    EXPECT_EQ(game.score, INT_MIN);
    AddToScore(INT_MIN);
    EXPECT_EQ(game.score, INT_MIN);
    AddToScore(INT_MAX);
    EXPECT_EQ(game.score, -1);

    // A brick at the top of the range and a miss at the bottom go through the same saturation.
    LayOutField(220, 60, 0, -3);
    // The brick's 5 points would pass the limit by 3, so the score stops at INT_MAX.
    game.score = INT_MAX - 2;
    ResolveCollisions();
    EXPECT_EQ(game.score, INT_MAX);
    EXPECT_EQ(game.destroyedCount, 1);
    LayOutField(200, 559, 0, 3);
    // Only 10 points remain above INT_MIN, so the miss's 50 cannot be taken in full.
    game.score = INT_MIN + 10;
    ResolveCollisions();
    EXPECT_EQ(game.score, INT_MIN);

    ApplyPlayKey(VK_F2); // still sets, whatever the score was
    EXPECT_EQ(game.score, -200);
}

TEST_F(RulesTest, EffectiveRatioClampsNegativeAndNotANumber) {
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        int score, seconds;
        float ratio;
    };
    // With zero seconds, 0/0 is not a number and becomes 0, 5/0 stays infinite, and -5/0 is
    // negative infinity and becomes 0.
    const Case cases[] = {
        {0, 0, 0.0f},       {5, 0, infinity},    {-5, 0, 0.0f},
        {-30, 10, 0.0f},    {0, 10, 0.0f},       {5, 40, 0.125f},
        {25, 40, 0.625f},   {7, 3, 7.0f / 3.0f}, {INT_MAX, 1, static_cast<float>(INT_MAX)},
        {INT_MIN, 1, 0.0f}, {-200, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " / " << c.seconds);
        game.score = c.score;
        game.gameSeconds = c.seconds;
        // No row expects -1, so a call that left the old ratio in place would fail.
        game.effectiveRatio = -1.0f;
        UpdateEffectiveRatio();
        EXPECT_EQ(game.effectiveRatio, c.ratio);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs a check of its own.
        EXPECT_FALSE(std::signbit(game.effectiveRatio)); // "-0.0" must never show
    }
}

TEST_F(RulesTest, MissMessageShowsFor39FramesAndAMissRestartsIt) {
    LayOutField(200, 559, 0, 3);
    ResolveCollisions();
    ASSERT_EQ(game.missMessageAge, 1);
    for (int frame = 1; frame <= 20; ++frame) {
        EXPECT_FALSE(AgeMissMessage()) << frame;
    }
    // A second miss while the message shows: another 50 and a fresh count.
    game.ballY = 559;
    // The first miss sent the ball back up, so it has to be set falling again to miss a second
    // time.
    game.ballDy = 3;
    ResolveCollisions();
    EXPECT_EQ(game.missMessageAge, 1);
    EXPECT_EQ(game.score, -100);
    // The frame of the miss is the first of the 39, so 38 more calls keep the message and the one
    // after them ends it.
    for (int frame = 1; frame <= 38; ++frame) {
        EXPECT_FALSE(AgeMissMessage()) << frame;
        EXPECT_NE(game.missMessageAge, 0);
    }
    EXPECT_TRUE(AgeMissMessage());
    EXPECT_EQ(game.missMessageAge, 0);
}

TEST_F(RulesTest, OutcomeWinsAtExactly24BeforeTestingTheScore) {
    struct Case {
        int destroyed, score;
        Outcome outcome;
    };
    // A count of 24 wins even at -195, a score that would otherwise lose. A count of 25 is no win,
    // so there -100 loses; -99 is the lowest score that plays on.
    const Case cases[] = {
        {24, 0, Outcome::Win},       {23, 0, Outcome::Continue},      {25, 0, Outcome::Continue},
        {0, -99, Outcome::Continue}, {0, -100, Outcome::Loss},        {0, -140, Outcome::Loss},
        {24, -195, Outcome::Win},    {25, -100, Outcome::Loss},       {0, INT_MIN, Outcome::Loss},
        {24, INT_MAX, Outcome::Win}, {0, INT_MAX, Outcome::Continue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.destroyed << " bricks, score " << c.score);
        game.destroyedCount = c.destroyed;
        game.score = c.score;
        EXPECT_EQ(TestOutcome(), c.outcome);
    }
}

TEST_F(RulesTest, BrickRightAfterF1TakesTheCountPast24) {
    LayOutField(220, 60, 0, -3); // overlapping brick row 0, column 1
    ApplyPlayKey(VK_F1);
    ResolveCollisions();
    EXPECT_EQ(game.destroyedCount, 25);
    EXPECT_EQ(TestOutcome(), Outcome::Continue);
    // F1 sets the count instead of adding to it, so 25 goes back to 24 and the game is won.
    ApplyPlayKey(VK_F1);
    EXPECT_EQ(TestOutcome(), Outcome::Win);
}

} // namespace
