// The play record laid out as after SetUpGame, without its timer or random column: shared by the
// core and screens tests.
#pragma once

#include "core/game_state.h"

// The record as it is before SetUpGame: zero except ballDy.
GameState StartRecord();
// Paddle and bricks in their start places, the ball where the test puts it.
void LayOutField(int ballX, int ballY, int ballDx, int ballDy);
