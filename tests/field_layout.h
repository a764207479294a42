// The field as SetUpGame lays it out, for the core and screens tests that place the ball by hand.
#pragma once

#include "core/game_state.h"

// The play record as the program starts with it, copied from game before any test runs.
extern const GameState programStartRecord;

// Called by the core and screens fixtures and tests (with the game window made): a fresh start
// record laid out by SetUpGame, then the ball where the test puts it.
void LayOutField(int ballX, int ballY, int ballDx, int ballDy);
