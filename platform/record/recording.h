// A recorded game as data and as text: what a recording holds, its text written line by line, and
// that text read back without trusting it. Plain C++ for every host, vod.exe and the page too.
//
// The text (README, "Recordings"):
//
//     vod-recording 1
//     start-tick 5000
//     12 key 0 13 down
//     12 play
//     31 timer 1
//     31 sync 0 0 478 305 488 315
//     ...
//     end 1822 27
//
// Frames are the game's PeekMessageA calls, numbered from 0; reads are its GetAsyncKeyState calls
// within a frame, numbered from 0. Each line after the first two is one event of a frame, in
// order: the message the frame took, the key states that changed before a read, the start of play
// and the frame's sync check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace record {

// The version this program writes and the only one it reads.
constexpr int formatVersion = 1;
// Bounds on what is read: a whole recording, and one line without its newline. A minute of play
// takes 3 to 26 KB (an arrow held all the time, its keyboard repeats each a message), so a
// recording holds more than two hours of the busiest play.
constexpr size_t maxRecordingBytes = 4u << 20;
constexpr size_t maxLineBytes = 100;

// The messages that have names of their own in the text (their numbers on Windows).
constexpr uint32_t paintMessage = 0x000F;
constexpr uint32_t closeMessage = 0x0010;
constexpr uint32_t quitMessage = 0x0012;
constexpr uint32_t keyDownMessage = 0x0100;
constexpr uint32_t keyUpMessage = 0x0101;
constexpr uint32_t charMessage = 0x0102;
constexpr uint32_t timerMessage = 0x0113;

// What a play frame after a timer tick drew, which every host can see: the score and the bricks
// destroyed as the score line shows them, and the box of the frame's last ellipse (the ball).
struct SyncCheck {
    int32_t score = 0;
    int32_t bricks = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SyncCheck&) const = default;
};

enum class EventKind : uint8_t {
    message, // the frame's PeekMessageA took a message
    key,     // a key's state changed before a read of the frame
    play,    // play started in the frame (the cursor was hidden)
    sync,    // the frame's sync check
};

struct Event {
    uint32_t frame = 0;
    EventKind kind = EventKind::message;
    // message: as Win32 has them (32 bits each); erase for a paint whose BeginPaint erased.
    uint32_t message = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;
    bool erase = false;
    // key: the read it came before, the virtual key and its new state.
    uint32_t read = 0;
    uint8_t virtualKey = 0;
    bool down = false;
    // sync
    SyncCheck sync;
};

struct Recording {
    uint32_t startTick = 0; // what the game's first GetTickCount read returned
    std::vector<Event> events;
    uint32_t endFrame = 0; // the frame in which the game ended
    int32_t status = 0;    // WinMain's result
};

// The lParam a message named in the text carries when replayed (the game never reads it).
int32_t NamedMessageLParam(uint32_t message);

// The text's first two lines, one event's line and the last line, each with its newline.
std::string HeaderLines(uint32_t startTick);
std::string EventLine(const Event& event);
std::string EndLine(uint32_t frame, int32_t status);
// The whole text of a recording.
std::string RecordingText(const Recording& recording);

// Reads a recording's text. False, with one line of what is wrong in error ("line 7: ..."), for
// anything but a whole recording of this version within the bounds, its events in order.
bool ReadRecording(std::string_view text, Recording* recording, std::string* error);

} // namespace record
