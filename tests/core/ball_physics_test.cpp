// Ball motion and collisions: paddle zones, the fall from the start, misses, walls and bricks.
#include "core_fixture.h"

#include "core/ball_physics.h"

#include <vector>

namespace {

using BallPhysicsTest = CoreTest;

// Moves first and collides second, so the checks after a step see the place the ball has just
// reached and the step it will leave with.
void StepBall() {
    AdvanceBall();
    ResolveCollisions();
}

std::vector<Brick> erasedBricks;
std::vector<int> countAtErase;
// Keeps copies of the brick and the count as they stand during the call, so a test can tell
// afterwards what was already updated when the erase step ran. Both vectors outlive a test, so a
// test that uses them clears them first.
void RecordErase(const Brick& brick) {
    erasedBricks.push_back(brick);
    countAtErase.push_back(game.destroyedCount);
}

TEST_F(BallPhysicsTest, PaddleZonesByWhereTheCentreStrikes) {
    struct Case {
        int offset; // ball centre minus paddleLeft
        bool onPaddle;
        int dx;
    };
    // The paddle is 80 wide and the ball reaches 5 to each side of its centre, so offsets -5 to 85
    // count as a hit. The cases straddle the zone borders: 14 gives -2 and 15 gives -1, 45 gives 0
    // and 46 gives 1.
    const Case cases[] = {
        {-6, false, 0}, {-5, true, -2}, {0, true, -2}, {14, true, -2}, {15, true, -1},
        {34, true, -1}, {35, true, 0},  {40, true, 0}, {45, true, 0},  {46, true, 1},
        {65, true, 1},  {66, true, 2},  {80, true, 2}, {85, true, 2},  {86, false, 0},
    };
    // The second position shows that the zones follow paddleLeft and are not fixed columns.
    for (int paddleLeft : {350, 120}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "paddle " << paddleLeft << " offset " << c.offset);
            // A step that is not one of the zone values shows that a zone replaces it.
            LayOutField(paddleLeft + c.offset, 559, 1, 3);
            game.paddleLeft = paddleLeft;
            ResolveCollisions();
            // The ball turns upwards whether it was caught or missed; a miss keeps its sideways
            // step and costs 50.
            EXPECT_EQ(game.ballDy, -3);
            EXPECT_EQ(game.ballDx, c.onPaddle ? c.dx : 1);
            EXPECT_EQ(game.score, c.onPaddle ? 0 : -50);
            EXPECT_EQ(game.missMessageAge, c.onPaddle ? 0 : 1);
        }
    }
}

TEST_F(BallPhysicsTest, FallFromTheStartReachesTheFloorOnFrame83) {
    struct Zone {
        int first, last;
        bool onPaddle;
        int dx;
    };
    // The paddle zones as absolute columns for a paddle at 350: offset 45 is x 395, the last
    // column that sends the ball straight up.
    const Zone zones[] = {
        {300, 344, false, 0}, {345, 364, true, -2}, {365, 384, true, -1}, {385, 395, true, 0},
        {396, 415, true, 1},  {416, 435, true, 2},  {436, 499, false, 0},
    };
    for (const Zone& zone : zones) {
        for (int x = zone.first; x <= zone.last; ++x) {
            SCOPED_TRACE(testing::Message() << "start x " << x);
            LayOutField(x, 310, 0, 3);
            int frame = 0;
            // The cap of 200 frames ends the loop should the ball never turn.
            while (game.ballDy > 0 && frame < 200) {
                StepBall();
                ++frame;
            }
            // After 82 frames the ball is at 310 + 82 x 3 = 556, one short of the floor band at
            // 557; frame 83 takes it to 559.
            EXPECT_EQ(frame, 83);
            EXPECT_EQ(game.ballY, 559);
            EXPECT_EQ(game.ballX, x);
            EXPECT_EQ(game.ballDx, zone.dx);
            EXPECT_EQ(game.score, zone.onPaddle ? 0 : -50);
            EXPECT_EQ(game.missMessageAge, zone.onPaddle ? 0 : 1);
        }
    }
}

TEST_F(BallPhysicsTest, MissedBallClimbsItsColumnKnockingOutTheLowestBrick) {
    SetBrickEraseStep(RecordErase);
    erasedBricks.clear();
    countAtErase.clear();
    LayOutField(320, 310, 0, 3); // column 2 spans x 290 to 380, beside the paddle at 350
    // Each trip: a miss at the floor, then the lowest standing brick of column 2 on the way up.
    for (int trip = 0; trip < 4; ++trip) {
        SCOPED_TRACE(testing::Message() << "trip " << trip);
        while (game.ballDy > 0) {
            StepBall();
        }
        EXPECT_EQ(game.ballY, 559);
        EXPECT_EQ(game.missMessageAge, 1);
        // On trip 1, for example, one brick and two misses give 5 - 100 = -95.
        EXPECT_EQ(game.score, trip * 5 - (trip + 1) * 50);
        game.missMessageAge = 7; // as if the message had been showing for a while
        while (game.ballDy < 0) {
            StepBall();
        }
        // The brick bottoms lie at 275, 210, 145 and 80, and a hit needs the centre within 5 of
        // them. Climbing from 559 in steps of 3, the ball passes 217, still clear of 215, and
        // strikes the second brick at 214.
        const int hitY[] = {280, 214, 148, 85};
        EXPECT_EQ(game.ballY, hitY[trip]);
        EXPECT_EQ(game.ballX, 320);
        EXPECT_EQ(game.bricks[3 - trip][2].alive, 0);
        EXPECT_EQ(game.destroyedCount, trip + 1);
        ASSERT_EQ(erasedBricks.size(), static_cast<size_t>(trip + 1));
        EXPECT_EQ(erasedBricks.back().left, 290);
        EXPECT_EQ(erasedBricks.back().top, 40 + (3 - trip) * 65);
        // Knocking out a brick leaves the age of the miss message alone.
        EXPECT_EQ(game.missMessageAge, 7);
    }
    // With the column empty the ball reaches the ceiling band at y 4.
    while (game.ballDy > 0) {
        StepBall();
    }
    while (game.ballDy < 0) {
        StepBall();
    }
    // One frame earlier the ball is at 7, still outside the band; 559 - 185 x 3 = 4 is the first
    // position inside it.
    EXPECT_EQ(game.ballY, 4);
    EXPECT_EQ(game.destroyedCount, 4);
}

TEST_F(BallPhysicsTest, BallClimbsAWallAbovePaddleParkedAtTheLimit) {
    struct Case {
        int paddleLeft;
        int approachX; // one frame before landing
        int approachDx;
        int landingX;
        int otherX;
    };
    // With the paddle at 710 the ball moves to 792, where the wall turns 2 into -2 and the paddle
    // zone at offset 82 sets 2 again. It then alternates between 794 and 792, because the band
    // flips the step on every frame the ball spends inside it. The left case mirrors this between
    // 4 and 2.
    const Case cases[] = {{710, 790, 2, 792, 794}, {2, 6, -2, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paddle " << c.paddleLeft);
        LayOutField(c.approachX, 556, c.approachDx, 3);
        game.paddleLeft = c.paddleLeft;
        StepBall();
        ASSERT_EQ(game.ballX, c.landingX);
        ASSERT_EQ(game.ballY, 559);
        EXPECT_EQ(game.ballDx, c.approachDx); // the wall turned it, the paddle zone turned it back
        int landings = 0;
        // The 185 frames up and 185 down make an even number, so each landing falls on landingX
        // again, and 2000 frames hold five of them.
        for (int frame = 0; frame < 2000; ++frame) { // a trip up and down takes 370
            // The direction is read before the step, since a landing shows only as a change from
            // falling to climbing.
            bool falling = game.ballDy > 0;
            StepBall();
            ASSERT_TRUE(game.ballX == c.landingX || game.ballX == c.otherX) << game.ballX;
            if (falling && game.ballDy < 0) {
                ++landings;
                EXPECT_EQ(game.ballX, c.landingX);
                EXPECT_EQ(game.score, 0);
            }
        }
        EXPECT_GE(landings, 5);
    }
}

TEST_F(BallPhysicsTest, SideOrFaceOfABrickByHowDeepTheBallReaches) {
    // Brick row 1, column 0: left 60, top 105. The ball's right edge touches its left side.
    for (int y = 99; y <= 151; ++y) {
        SCOPED_TRACE(testing::Message() << "centre y " << y);
        LayOutField(55, y, 1, 3);
        ResolveCollisions();
        bool touches = y >= 100 && y <= 150;
        // A side hit needs the ball to reach at least 3 past the brick's top or bottom edge: at y
        // 103 its lower edge is at 108 against a top of 105. At 102 it reaches only 2, which
        // counts as a face hit and turns dy instead.
        bool side = y >= 103 && y <= 147;
        EXPECT_EQ(game.bricks[1][0].alive, touches ? 0 : 1);
        EXPECT_EQ(game.ballDx, touches && side ? -1 : 1);
        EXPECT_EQ(game.ballDy, touches && !side ? -3 : 3);
        EXPECT_EQ(game.score, touches ? 5 : 0);
        EXPECT_EQ(game.destroyedCount, touches ? 1 : 0);
    }
}

// Merely meeting an edge counts: a ball at x 170 reaches 175 and hits, while one at 169 reaches
// 174 and passes.
TEST_F(BallPhysicsTest, BrickEdgesAreInclusive) {
    struct Case {
        int x, y;
        bool hit;
    };
    // Brick row 0, column 1: x 175 to 265, y 40 to 80.
    const Case cases[] = {{170, 60, true}, {169, 60, false}, {270, 60, true}, {271, 60, false},
                          {220, 35, true}, {220, 34, false}, {220, 85, true}, {220, 86, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball at " << c.x << "," << c.y);
        LayOutField(c.x, c.y, 1, -3);
        ResolveCollisions();
        EXPECT_EQ(game.bricks[0][1].alive, c.hit ? 0 : 1);
        EXPECT_EQ(game.destroyedCount, c.hit ? 1 : 0);
    }
}

TEST_F(BallPhysicsTest, EachBrickIsErasedAtOnceAndHitsOfOneKindCancel) {
    SetBrickEraseStep(RecordErase);
    erasedBricks.clear();
    countAtErase.clear();
    // Two bricks moved so that one ball touches both through their sides.
    LayOutField(95, 150, 2, -3);
    // The ball spans x 90 to 100, so it meets the right side of this brick, which ends at 90, and
    // the left side of the next.
    game.bricks[1][0] = {1, 0, 130};
    game.bricks[1][1] = {1, 100, 130};
    game.bricks[3][5].alive = 0; // a knocked-out brick is skipped, wherever it is
    // Were this brick standing, it would be a third side hit, leaving dx at -2 and the score at
    // 15.
    game.bricks[3][5].left = 96;
    game.bricks[3][5].top = 130;
    ResolveCollisions();
    EXPECT_EQ(game.bricks[1][0].alive, 0);
    EXPECT_EQ(game.bricks[1][1].alive, 0);
    // Each side hit reverses dx, so two in one call go from 2 to -2 and back to 2.
    EXPECT_EQ(game.ballDx, 2);
    EXPECT_EQ(game.ballDy, -3);
    EXPECT_EQ(game.score, 10);
    ASSERT_EQ(erasedBricks.size(), 2u);
    EXPECT_EQ(erasedBricks[0].left, 0);
    EXPECT_EQ(erasedBricks[1].left, 100);
    // The erase step runs once per brick, after that brick is counted and before the next one is.
    EXPECT_EQ(countAtErase, (std::vector<int>{1, 2}));
    EXPECT_EQ(erasedBricks[0].alive, 0);
}

TEST_F(BallPhysicsTest, WallCeilingAndFloorBandsIncludeTheirEdges) {
    struct Case {
        int x, y, dx, dy;
        int wantDx, wantDy;
    };
    // The bands start at x 5 and 790 and at y 5 and 557. A ball inside one is reversed whichever
    // way it is heading, so at 790 a step of -2 becomes 2. The floor cases use x 390, the paddle's
    // middle zone, so dx stays 0.
    const Case cases[] = {
        {790, 300, 2, 3, -2, 3}, {790, 300, -2, 3, 2, 3}, {789, 300, 2, 3, 2, 3},
        {5, 300, -1, 3, 1, 3},   {6, 300, -1, 3, -1, 3},  {400, 5, 0, -3, 0, 3},
        {400, 6, 0, -3, 0, -3},  {400, 4, 0, 3, 0, -3},   {390, 557, 0, 3, 0, -3},
        {390, 556, 0, 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball at " << c.x << "," << c.y);
        LayOutField(c.x, c.y, c.dx, c.dy);
        ResolveCollisions();
        EXPECT_EQ(game.ballDx, c.wantDx);
        EXPECT_EQ(game.ballDy, c.wantDy);
        EXPECT_EQ(game.destroyedCount, 0);
    }
}

} // namespace
