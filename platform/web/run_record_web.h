// What the page's end panel reports of a run: the texts of the screen the program last slept on
// (an end screen) and the last effective score of play, read from the program's call trace. The
// trace is listened to only where those texts are drawn, since formatting every call of every
// frame would cost the page a good part of its time.
#pragma once

#include <string>

namespace webhost {

// Called by HostTickCount at the first clock read of a frame: the trace is on until the frame's
// effective-score text, its next clock read, or a few calls.
void ListenToFrame();
// Called by HostPlaySound when a once-only sound starts, as an end screen starts with its
// jingle: the trace is on until the next clock read or Sleep.
void ListenToScreen();
// Called by HostTickCount at every other clock read.
void StopListening();
// Called by HostSleep: the texts the screen drew since ListenToScreen are the ones it sleeps on.
void ScreenSleeps();

// Called by main once the run is over: those texts, a line each, and the last effective-score
// text ("Effective scores: ..."), empty when there was none.
std::string TextsSleptOn();
std::string LastScoreText();

} // namespace webhost
