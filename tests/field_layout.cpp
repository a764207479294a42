// The play record laid out as after SetUpGame, for the core and screens tests.
#include "field_layout.h"

GameState StartRecord() {
    GameState start{};
    start.ballDy = 3;
    return start;
}

void LayOutField(int ballX, int ballY, int ballDx, int ballDy) {
    game = StartRecord();
    game.paddleLeft = 350;
    game.paddleTop = 560;
    game.paddleWidth = 80;
    game.paddleHeight = 10;
    for (int row = 0; row < brickRows; ++row) {
        for (int column = 0; column < brickColumns; ++column) {
            game.bricks[row][column] = {1, 60 + column * 115, 40 + row * 65};
        }
    }
    game.ballX = ballX;
    game.ballY = ballY;
    game.ballDx = ballDx;
    game.ballDy = ballDy;
}
