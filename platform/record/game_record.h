// The game being recorded or replayed: the recorder and the replayer behind the platform's calls
// through which the game takes everything it depends on (its first clock read, each message it
// takes, each key state it reads), and what it draws that a replay checks. Plain C++ for every
// host: the stand-in's window manager, clock and GDI call the hooks below, and vod.exe's wrappers
// of the same Win32 calls can call them the same way.
//
// Live, the hooks record and hand the live answers back unchanged. Replaying, they answer from the
// recording instead: the first clock read gives the recorded start tick, each PeekMessageA the
// recorded message or none, each GetAsyncKeyState the recorded key state. The game then does
// again what it did, frame for frame; where it does anything else (reads another key, starts play
// in another frame, draws another score or ball after a timer tick, ends elsewhere or with another
// status) the replay has diverged, and onDivergence is called at once.
#pragma once

#include "platform/record/recording.h"
#include "platform/windows_api.h"

#include <string>

namespace record {

// ---- Called by a host's main
// ---------------------------------------------------------------------

// Before WinMain: the game is recorded from its first clock read on.
void StartRecording();
// Before WinMain: the game replays this recording. onDivergence is called with the frame at which
// the game stopped doing what was recorded; it must not return (it ends the run).
void StartReplay(Recording recording, void (*onDivergence)(uint32_t frame));
// Once WinMain has returned, with its result. Replaying, a game that did not end where and as
// recorded has diverged. Recording, the recording is complete.
void EndOfGame(int status);
// After EndOfGame while recording: the recording's text. False, with the reason, when there is
// none: the game never took a frame, or its recording grew past maxRecordingBytes.
bool RecordedText(std::string* text, std::string* why);
// Whether play started (the recorded game is more than a look at the title).
bool PlayStarted();

// Whether the game takes its input from a recording now.
bool Replaying();
// Called by the window manager when the player ends a replay (Escape, the close button): from the
// next call on the game takes its live input, and nothing more is checked.
void StopReplay();

// ---- Hooks: called by the platform's versions of the game's calls
// ---------------------------------

// GetTickCount, at every read, with the tick count: the value the game is to see.
DWORD TickRead(DWORD live);
// PeekMessageA, at every call before it looks at the queue: a frame starts. Replaying, returns
// true with the recorded answer in found and, when found, msg's message, wParam and lParam (the
// caller fills in the window and the time); the queue is not to be looked at. Otherwise false.
bool PeekFromRecording(bool* found, MSG* msg);
// PeekMessageA, after PeekFromRecording returned false, with the queue's answer.
void NoteMessageTaken(bool found, const MSG& msg);
// GetAsyncKeyState, with the key read and whether it is down: whether the game is to see it down.
bool KeyRead(int virtualKey, bool liveDown);
// BeginPaint, with whether it is to erase the background: whether it is to.
bool PaintErases(bool liveErase);
// ShowCursor, when it hides the cursor: the game starts play.
void NotePlayStarts();
// TextOutA (or the text call vod's GBK text goes through), before it draws, with the text's bytes.
void NoteText(const char* bytes, int byteCount);
// Ellipse, with its box.
void NoteEllipse(int left, int top, int right, int bottom);

} // namespace record
