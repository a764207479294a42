// What the page's end panel reports of a run: the texts of the screen the program last slept on
// (an end screen) and the last effective score of play, from the texts the program draws, and
// whether a cheat key reached play.
#pragma once

#include <string>

namespace webhost {

// Called by HostOpenWindow: from now on every text drawn is seen here.
void WatchRun();
// Called by HostPlaySound when a once-only sound starts, as an end screen starts with its
// jingle: the texts from here on are that screen's.
void ScreenStarts();
// Called by HostSleep: the texts the screen drew since ScreenStarts are the ones it sleeps on.
void ScreenSleeps();

// Called by HostShowCursor as play starts, and by the input for every key that goes down for the
// program: F1, F2 and F3 in play are the cheats.
void PlayStarts();
void NoteKeyForProgram(int virtualKey);

// Called by main once the run is over: those texts in UTF-8, a line each, and the last
// effective-score text ("Effective scores: ..."), empty when there was none.
std::string TextsSleptOn();
std::string LastScoreText();
bool CheatUsed();

} // namespace webhost
