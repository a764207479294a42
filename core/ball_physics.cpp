// Moves the ball one step and resolves walls, ceiling, floor with the paddle zones, and bricks.
#include "core/ball_physics.h"

#include "core/rules.h"

namespace {

void (*brickEraseStep)(const Brick& brick) = nullptr;

// The paddle decides the new horizontal step from where the ball's centre struck it; the right
// side is tested last and wins.
void DeflectFromPaddle() {
    const int left = game.paddleLeft;
    const int width = game.paddleWidth;
    game.ballDx = 0;
    if (game.ballX < left + 15) {
        game.ballDx = -2;
    } else if (game.ballX < left + 35) {
        game.ballDx = -1;
    }
    if (game.ballX > left + width - 15) {
        game.ballDx = 2;
    } else if (game.ballX > left + width - 35) {
        game.ballDx = 1;
    }
}

void ResolveFloor() {
    game.ballDy = -game.ballDy; // the floor returns the ball whether or not the paddle is there
    bool onPaddle = game.ballX - ballRadius <= game.paddleLeft + game.paddleWidth &&
                    game.ballX + ballRadius >= game.paddleLeft;
    if (onPaddle) {
        DeflectFromPaddle();
    } else {
        game.missMessageAge = 1; // restarts the message even while one is showing
        AddToScore(-50);
    }
}

void ResolveBrick(Brick& brick) {
    bool overlaps = game.ballX - ballRadius <= brick.left + brickWidth &&
                    game.ballX + ballRadius >= brick.left &&
                    game.ballY - ballRadius <= brick.top + brickHeight &&
                    game.ballY + ballRadius >= brick.top;
    if (!overlaps) {
        return;
    }
    // Reaching more than 2 pixels into the brick's height means it came in through a side; a
    // shallower overlap is a graze of the top or bottom face.
    bool sideHit = game.ballY + ballRadius > brick.top + 2 &&
                   game.ballY - ballRadius < brick.top + brickHeight - 2;
    if (sideHit) {
        game.ballDx = -game.ballDx;
    } else {
        game.ballDy = -game.ballDy;
    }
    AddToScore(5);
    game.destroyedCount += 1;
    brick.alive = 0;
    if (brickEraseStep != nullptr) {
        brickEraseStep(brick);
    }
}

} // namespace

void AdvanceBall() {
    game.ballX += game.ballDx;
    game.ballY += game.ballDy;
}

void ResolveCollisions() {
    // The walls only negate: a ball still in the band next frame is turned back again, which is
    // what lets it climb a wall above a paddle parked at its limit.
    if (game.ballX + ballRadius >= rightWallX || game.ballX - ballRadius <= 0) {
        game.ballDx = -game.ballDx;
    }
    if (game.ballY - ballRadius <= 0) {
        game.ballDy = -game.ballDy;
    }
    if (game.ballY + ballRadius >= floorContactY) {
        ResolveFloor();
    }
    for (auto& row : game.bricks) {
        for (Brick& brick : row) {
            if (brick.alive != 0) {
                ResolveBrick(brick);
            }
        }
    }
}

void SetBrickEraseStep(void (*step)(const Brick& brick)) {
    brickEraseStep = step;
}
