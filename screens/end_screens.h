// The win and lose screens: a jingle, a caption and a line, held by sleeping.
#pragma once

// Called by the play loop when TestOutcome gives a win; blocks 4 s.
void ShowWinScreen();
// Called by the play loop when TestOutcome gives a loss; blocks 3 s.
void ShowLoseScreen();
