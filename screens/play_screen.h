// One frame of play: drawing interleaved with the game-core steps, paced at 15 ms.
#pragma once

// Called by the play loop once per iteration, after at most one message.
void PlayFrame();
// Step 7 of the frame: the standing bricks in their colour ramp.
void DrawBricks();
// Step 8 of the frame: erase the ball, advance it, draw it again.
void MoveAndDrawBall();
