// What the browser host's files ask of each other: the clock, the input and the pads, standing
// still, the sign, the sound's level, the window and a replay's keys and clock.
#pragma once

#include <cstdint>

namespace webhost {

// clock_web.cpp
// Called by every host call but the clock's: it ends a wait, and counts towards the frame's kind.
void NoteHostCall();
// The page's clock in whole milliseconds since the epoch: the host's own clock, which goes on
// while the game stands still.
uint64_t PageMilliseconds();

// input_web.cpp
// Called by HostPoll, and while the game stands still: takes the events the page queued. While
// the game stands still only Escape and the close reach the program (and end the standing
// still); the host's own keys and the page's buttons act at any time.
void TakeInput();
// Called at the start of each frame's wait: the game pads' reading, the sounds taken in once
// they are made, and standing still where the game is to.
void BeforeFrameWait();
// Called as the game begins to stand still: every key the program holds goes up.
void ReleaseAllKeys();
// Called by the pads as their controls go down and up: whether the keyboard, a touch or the
// mouse holds the key.
bool PageHolds(int virtualKey);
// Called before Enter goes down: whether the sounds are in (start_web.h).
bool MadeSoundsIn();
// Called wherever the host learns more of the page: whether it is hidden, which holds the game
// still (controls::SetOutOfSight).
void LookAtPage();

// pads_web.cpp
// Called at the start of each frame's wait and while the game stands still: reads the page's
// game pads, whose controls hold the keys platform/controls/pad_keys.h gives them.
void ReadPads();
// How many pad controls hold a virtual key.
int PadsHolding(int virtualKey);
// Called as the game begins to stand still: every pad control lets go.
void ReleasePads();

// pause_web.cpp
// Called where the game is to stand still (controls::ShouldStandStill), from the clock's waits:
// the sound held, the keys let go and the sign shown until the game may go on or is to end.
void StandStill();
// Called as the player's pause or the sound's switch changes: the page's buttons show it.
void ShowControlsState();

// signs_web.cpp
// Called at each present, while the game stands still and when the canvas takes a new size: the
// page shows the sign wanted now (controls::WantedSign) where controls::LayOutSign puts it.
void ShowSign();
// Called as the window closes: no sign is left.
void HideSign();

// sound_web.cpp
// Called on the sound key and the page's sound button: the sound goes off or on, with its sign.
void ToggleMute();
// Called as the game begins and stops standing still: the sound is held where it is.
void HoldSound(bool held);

// replay_web.cpp
// Called by the input for each key that goes down for the program: F's switch of a replay's pace
// (record::TakeReplayPaceKey), shown on the page's label. True when the key was taken so.
bool TakeReplayKey(int virtualKey, bool repeat);
// Called by presenting: once a replay is out of sync, the canvas keeps the picture it had there.
bool ReplayOutOfSync();

// window_web.cpp
// Whether the program's window (the page's canvas) is open.
bool WindowOpen();

} // namespace webhost
