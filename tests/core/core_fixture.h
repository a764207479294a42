// The fixture every core test starts from: a fresh window manager with the game window created,
// the play record at its program-start values, a fresh clock, no keys and no erase step.
#pragma once

#include "core/game_state.h"
#include "field_layout.h"

#include <gtest/gtest.h>

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Holds or releases the arrow keys as GetAsyncKeyState will report them.
void HoldKeys(bool left, bool right);
