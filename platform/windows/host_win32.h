// What the Windows host's services (clock, window, presenting, keys, pads, standing still, sound)
// ask of each other. The game never sees this: its Win32 calls reach the host through the import
// pointers that the link redirects (hosted_call_win32.h).
#pragma once

#include "platform/windows_api.h"
#include "platform/controls/mute.h"

#include <cstdint>

namespace winhost {

// ---- The clock (clock_win32.cpp) ----
// Called by every hosted call but GetTickCount: a read of the tick count after it is not a
// busy-wait's read.
void NoteOtherCall();
// The host's own clock in milliseconds (the real tick count, widened), which pause.h's clock
// counts in.
uint64_t HostMilliseconds();
// Called as the game begins and stops standing still: the waits learn the tick count's steps
// again afterwards.
void ForgetSteps();

// ---- The window (window_win32.cpp) ----
// The game's window, or nullptr before it exists and after it is gone, as the game's own thread
// sees it: on any other thread (the C runtime's, the sound's) nullptr too, so that hosted calls
// made there are the plain ones.
HWND GameWindow();
// Called on the fullscreen key: borderless fullscreen on the window's monitor, or back.
void ToggleFullscreen();
// Whether the window is minimised or hidden.
bool WindowOutOfSight();

// ---- Presenting (present_win32.cpp) ----
// Called by the window as it is made and whenever its client area changes size: the picture the
// game draws into takes the client's size, the field placed in it with black bars. Its device
// context stays the same one, the one the game holds.
void SizeSurface(int clientWidth, int clientHeight);
// Called by the window as it goes: the picture and its device context are released.
void CloseSurface();
// Called at each point where a frame is finished (the first busy-wait read of the tick count,
// PeekMessageA, GdiFlush, Sleep) and while standing still: puts the rows of the picture that
// changed since the last present on the window, with the wanted sign over them.
void Present();
// Called by PeekMessageA: whether a present was made since the last time it asked. A frame that
// waited was put on the window as its wait began; nothing is drawn between that and the next
// poll of the queue, whose present would only compare the picture again.
bool PresentedSinceAsked();
// Called when the window was uncovered or its size changed: the next present puts the whole
// picture.
void ShowAgain();
// Called by the window procedure on WM_ERASEBKGND, with its context (clipped to the part to
// erase): the erase goes into the picture, as the game's frames expect (a size change or the
// start of play clears the field), unless the game stands still. The window itself is never
// erased: the picture covers it at the next present.
void EraseIntoPicture(HDC eraseDc);
// Called by PeekMessageA as the game's next frame begins: an erase from now on belongs to it.
void NoteFrameBegins();
// The game's picture, the context the game draws into (nullptr before the window), for the
// recording's look at what the game draws.
HDC PictureDc();

// ---- Keys (keys_win32.cpp) ----
// Whether the message is one of a key's: WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP.
bool IsKeyMessage(const MSG& message);
// Called for every key message the game's queue gives up, also while the game stands still: true
// when it is one of the host's keys (its press, repeats and release), acted on and to be dropped.
bool TakeHostKey(const MSG& message);

// ---- Pads (pads_win32.cpp) ----
// Called as a frame's wait begins, once the frame is on the window, and while standing still:
// reads the connected pads; a control that goes down or up posts its key's WM_KEYDOWN or
// WM_KEYUP. While the game stands still only Back (Escape) is posted. The empty slots are looked
// at only where emptySlotsToo (PeekMessageA before the game's frame begins, and the standing-still
// loop), soon after the system says its devices changed and otherwise every few seconds: a look
// at an empty slot can cost a search for devices.
void PollPads(bool emptySlotsToo);
// Called by the window procedure on WM_DEVICECHANGE: a pad may have been plugged in.
void NoteDevicesChanged();
// Whether a pad has one connected (the standing-still loop then polls it often).
bool PadConnected();
// How many pad controls hold this virtual key.
int PadsHolding(int virtualKey);
// Called as the game begins to stand still: every control is let go.
void ReleasePads();

// ---- Standing still (pause_win32.cpp) ----
// Called by PeekMessageA while the game is to stand still: takes the window's messages in the
// host's own loop until it may go on. Returns true with a message for the game when one ends the
// standing still (Escape, the quit message), false when the game goes on by itself.
bool StandStill(MSG* forGame);

// ---- Sound (sound_win32.cpp) ----
// Called on the sound key: mutes or unmutes (controls::ToggleMute); noSound without an output
// (--mute, or no device could be opened).
controls::SoundToggle ToggleMute();
// Called as the game stands still and goes on: the output is held and goes on from the same
// sample.
void HoldSound(bool held);
// Called as the program ends: what still plays fades out, then the device closes.
void CloseSound();

// ---- Recordings (record_win32.cpp) ----
// Called by main before WinMain: the game is recorded.
void StartRecordingGame();
// Called by main once WinMain has returned, with its status: the game's recording goes into the
// state folder (%LOCALAPPDATA%\vod, the last 20 games) and to --record's file, a failure said in
// one line on the console, if any, without costing the game.
void KeepRecordedGame(int status);

} // namespace winhost
