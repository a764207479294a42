// Ball motion and every collision: walls, ceiling, floor and paddle zones, bricks.
#pragma once

#include "core/game_state.h"

// Called by the play frame between erasing the ball and drawing it again: moves it one step.
void AdvanceBall();

// Called by the play frame right after AdvanceBall: walls, ceiling, floor with paddle zones and
// miss penalty, then the bricks in row-major order.
void ResolveCollisions();

// Called once by the screens before play: the step that erases a knocked-out brick.
// ResolveCollisions calls it for each brick it clears, at once, before it looks at the next one.
// nullptr: nothing.
void SetBrickEraseStep(void (*step)(const Brick& brick));
