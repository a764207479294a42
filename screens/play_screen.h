// One frame of play: drawing interleaved with the game-core steps, paced at 15 ms.
#pragma once

// Called by the play loop once per iteration, after at most one message.
void PlayFrame();
// Called by PlayFrame after the floor line, and by the frame benchmarks, which time it alone:
// the standing bricks in their colour ramp.
void DrawBricks();
// Called by PlayFrame after the bricks, and by the frame benchmarks: erase the ball, advance it,
// draw it again.
void MoveAndDrawBall();
