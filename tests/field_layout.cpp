// The field as SetUpGame lays it out, with the ball where a test puts it.
#include "field_layout.h"

// game is constant-initialised, so this copy sees it as the program starts, before any test.
const GameState programStartRecord = game;

void LayOutField(int ballX, int ballY, int ballDx, int ballDy) {
    game = programStartRecord;
    SetUpGame();
    game.ballX = ballX;
    game.ballY = ballY;
    game.ballDx = ballDx;
    game.ballDy = ballDy;
}
