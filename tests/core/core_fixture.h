// The fixture every core test starts from: a fresh window manager with the game window created,
// the play record at its program-start values, a fresh clock, no keys and no erase step.
#pragma once

#include "core/game_state.h"

#include <gtest/gtest.h>

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Holds or releases the arrow keys as GetAsyncKeyState will report them.
void HoldKeys(bool left, bool right);

// The record as it is before SetUpGame: zero except ballDy.
GameState StartRecord();
// A record after SetUpGame without the timer or random column: the state most physics tests need.
void LayOutField(int ballX, int ballY, int ballDx, int ballDy);
