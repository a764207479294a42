// Paddle control, scoring, the cheat keys, the game clock, the effective ratio and the outcome.
#pragma once

#include "platform/windows_api.h"

enum class Outcome { Continue, Win, Loss };

// Called by the play frame after ResolveCollisions: moves the paddle by the held arrow keys.
void MovePaddle();

// Called by the play loop for each WM_KEYDOWN other than Escape: F1, F2 and F3 are the cheats.
void ApplyPlayKey(WPARAM key);

// Called by both loops for each WM_TIMER: one more second on the game clock.
void CountSecond();

// Called by the play frame where the score line shows the ratio: score / gameSeconds, clamped.
void UpdateEffectiveRatio();

// Called by the play frame while missMessageAge is not 0: ages the miss message. True: the
// message is to be erased in this frame.
bool AgeMissMessage();

// Called by the play loop after each play frame: win at exactly 24 bricks, else loss at -100.
Outcome TestOutcome();

// Called by every score change but F2's (bricks, misses, F3): adds to the score, saturating at
// the 32-bit limits instead of overflowing.
void AddToScore(int points);
