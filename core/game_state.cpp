// The play record and the once-per-run set-up of paddle, ball, bricks and the one-second timer.
#include "core/game_state.h"

#include "services/window_services.h"

#include <cstdlib>

namespace {
constexpr GameState StartState() {
    GameState start{};
    start.ballDy = 3;
    return start;
}
} // namespace

// Constant-initialised, so screens and shell may read it from their own static initialisers.
constinit GameState game = StartState();

void SetUpGame() {
    game.paddleHeight = 10;
    game.paddleWidth = 80;
    game.paddleLeft = 350;
    game.paddleTop = 560;

    srand(GetTickCount());
    game.ballX = 300 + rand() % 200;
    game.ballY = 310;

    SetTimer(gameWindow, 1, 1000, nullptr);

    for (int row = 0; row < brickRows; ++row) {
        for (int column = 0; column < brickColumns; ++column) {
            Brick& brick = game.bricks[row][column];
            brick.alive = 1;
            brick.left = 60 + column * (brickWidth + brickGap);
            brick.top = 40 + row * (brickHeight + brickGap);
        }
    }
    // ballDx and ballDy keep their start values: the ball falls straight down.
}
