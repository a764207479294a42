// The recorder and the replayer: one game at a time, counted in frames (the game's PeekMessageA
// calls) and in reads within a frame (its GetAsyncKeyState calls).
#include "platform/record/game_record.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace record {

namespace {

enum class Mode {
    live,      // neither recording nor replaying
    recording, // live, and every answer is kept
    replaying, // the answers come from the recording
    over,      // a replay that ended, diverged or was stopped: live from then on
};
Mode mode = Mode::live;

// The frame the game is in, and what it has done in it so far.
bool anyFrame = false;
uint32_t frame = 0;
uint32_t readsInFrame = 0;
bool timerTaken = false;
bool paintTaken = false;
bool tickRead = false;
bool playStarted = false;
// What the frame drew that a sync check holds.
bool drewScore = false;
bool drewBricks = false;
bool drewBall = false;
SyncCheck drawn;

// Recording: the events of the frame in progress (its paint's erase is known only at BeginPaint),
// the text of the frames before it, and the key states as last recorded.
std::vector<Event> frameEvents;
std::string recordedLines;
bool tooLong = false;
bool ended = false;
uint32_t startTick = 0;
int32_t endStatus = 0;
bool recordedDown[256];

// Replaying: the recording, its next event, the key states it has given so far.
Recording replay;
size_t nextEvent = 0;
void (*divergenceHandler)(uint32_t) = nullptr;
bool replayedDown[256];
bool replayedPaintErases = false;

// Room kept for the first two lines and the last one within maxRecordingBytes.
constexpr size_t headerAndEndRoom = 128;

constexpr std::string_view scorePrefix = "Your scores:";
constexpr std::string_view bricksPrefix = "Destroyed grid:";

// The figure a score-line text shows after its label ("Your scores:  -50"), if it has one.
bool FigureAfter(std::string_view text, std::string_view label, int32_t* figure) {
    if (!text.starts_with(label)) {
        return false;
    }
    text.remove_prefix(label.size());
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10) {
        return false;
    }
    int64_t value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        value = value * 10 + (digit - '0');
    }
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    *figure = static_cast<int32_t>(value);
    return true;
}

// The next event of the replay if it belongs to the frame in progress.
const Event* NextEventOfFrame() {
    if (nextEvent < replay.events.size() && replay.events[nextEvent].frame == frame) {
        return &replay.events[nextEvent];
    }
    return nullptr;
}

// The game no longer does what was recorded: the host's handler ends the run; should it return,
// the replay is over and the game goes on live.
void Diverge() {
    mode = Mode::over;
    if (divergenceHandler != nullptr) {
        divergenceHandler(frame);
    }
}

void KeepFrameEvents() {
    for (const Event& event : frameEvents) {
        std::string line = EventLine(event);
        if (recordedLines.size() + line.size() + headerAndEndRoom > maxRecordingBytes) {
            tooLong = true;
        }
        if (!tooLong) {
            recordedLines += line;
        }
    }
    frameEvents.clear();
}

// The frame in progress is over: its sync check, if it took a timer tick and drew a score line
// and a ball, is kept or compared; a replay whose frame left recorded events undone diverged.
void CloseFrame() {
    if (!anyFrame) {
        return;
    }
    bool synced = timerTaken && drewScore && drewBricks && drewBall;
    if (mode == Mode::recording) {
        if (synced) {
            Event check;
            check.frame = frame;
            check.kind = EventKind::sync;
            check.sync = drawn;
            frameEvents.push_back(check);
        }
        KeepFrameEvents();
        return;
    }
    if (mode != Mode::replaying) {
        return;
    }
    const Event* next = NextEventOfFrame();
    if (synced) {
        if (next == nullptr || next->kind != EventKind::sync || next->sync != drawn) {
            Diverge();
            return;
        }
        ++nextEvent;
    }
    if (NextEventOfFrame() != nullptr) {
        Diverge();
    }
}

void NoteAnswer(bool found, uint32_t message) {
    timerTaken = found && message == timerMessage;
    paintTaken = found && message == paintMessage;
}

// Neither recording nor replaying, with nothing of an earlier game kept.
void Reset() {
    mode = Mode::live;
    anyFrame = false;
    frame = 0;
    readsInFrame = 0;
    timerTaken = false;
    paintTaken = false;
    tickRead = false;
    playStarted = false;
    drewScore = drewBricks = drewBall = false;
    drawn = SyncCheck{};
    frameEvents.clear();
    recordedLines.clear();
    tooLong = false;
    ended = false;
    startTick = 0;
    endStatus = 0;
    std::fill(std::begin(recordedDown), std::end(recordedDown), false);
    replay = Recording{};
    nextEvent = 0;
    divergenceHandler = nullptr;
    std::fill(std::begin(replayedDown), std::end(replayedDown), false);
    replayedPaintErases = false;
}

} // namespace

void StartRecording() {
    Reset();
    mode = Mode::recording;
}

void StartReplay(Recording recording, void (*onDivergence)(uint32_t frame)) {
    Reset();
    mode = Mode::replaying;
    replay = std::move(recording);
    divergenceHandler = onDivergence;
}

void EndOfGame(int status) {
    CloseFrame();
    if (mode == Mode::recording) {
        ended = true;
        endStatus = status;
    } else if (mode == Mode::replaying) {
        if (!anyFrame || nextEvent < replay.events.size() || frame != replay.endFrame ||
            status != replay.status) {
            Diverge();
        }
        mode = Mode::over;
    }
}

bool RecordedText(std::string* text, std::string* why) {
    if (!ended || !anyFrame) {
        *why = "the game took no frame";
        return false;
    }
    if (tooLong) {
        *why = "the game was longer than a recording may be (" + std::to_string(maxRecordingBytes) +
               " bytes)";
        return false;
    }
    *text = HeaderLines(startTick) + recordedLines + EndLine(frame, endStatus);
    return true;
}

bool PlayStarted() {
    return playStarted;
}

bool Replaying() {
    return mode == Mode::replaying;
}

void StopReplay() {
    if (mode == Mode::replaying) {
        mode = Mode::over;
    }
}

DWORD TickRead(DWORD live) {
    if (tickRead) {
        return live;
    }
    tickRead = true;
    if (mode == Mode::recording) {
        startTick = live;
    } else if (mode == Mode::replaying) {
        return replay.startTick;
    }
    return live;
}

bool PeekFromRecording(bool* found, MSG* msg) {
    CloseFrame();
    frame = anyFrame ? frame + 1 : 0;
    anyFrame = true;
    readsInFrame = 0;
    drewScore = drewBricks = drewBall = false;
    NoteAnswer(false, 0);
    if (mode == Mode::replaying && frame > replay.endFrame) {
        Diverge();
    }
    if (mode != Mode::replaying) {
        return false;
    }
    const Event* next = NextEventOfFrame();
    *found = next != nullptr && next->kind == EventKind::message;
    if (*found) {
        msg->message = next->message;
        msg->wParam = static_cast<WPARAM>(next->wParam);
        msg->lParam = static_cast<LPARAM>(next->lParam);
        replayedPaintErases = next->erase;
        NoteAnswer(true, next->message);
        ++nextEvent;
    }
    return true;
}

void NoteMessageTaken(bool found, const MSG& msg) {
    NoteAnswer(found, msg.message);
    if (mode != Mode::recording || !found) {
        return;
    }
    Event taken;
    taken.frame = frame;
    taken.kind = EventKind::message;
    taken.message = msg.message;
    // Win32's wParam and lParam are 32 bits wide: that much of them is kept.
    taken.wParam = static_cast<uint32_t>(msg.wParam);
    taken.lParam = static_cast<int32_t>(static_cast<uint32_t>(msg.lParam));
    frameEvents.push_back(taken);
}

bool KeyRead(int virtualKey, bool liveDown) {
    int key = virtualKey & 0xFF;
    uint32_t read = readsInFrame++;
    // A read before the first frame has no place in a recording; the game makes none.
    if (!anyFrame) {
        return liveDown;
    }
    if (mode == Mode::recording) {
        if (recordedDown[key] != liveDown) {
            recordedDown[key] = liveDown;
            Event change;
            change.frame = frame;
            change.kind = EventKind::key;
            change.read = read;
            change.virtualKey = static_cast<uint8_t>(key);
            change.down = liveDown;
            frameEvents.push_back(change);
        }
        return liveDown;
    }
    if (mode != Mode::replaying) {
        return liveDown;
    }
    const Event* next = NextEventOfFrame();
    if (next != nullptr && next->kind == EventKind::key && next->read == read) {
        if (next->virtualKey != key) {
            Diverge();
            return liveDown;
        }
        replayedDown[key] = next->down;
        ++nextEvent;
    }
    return replayedDown[key];
}

bool PaintErases(bool liveErase) {
    if (mode == Mode::replaying && paintTaken) {
        return replayedPaintErases;
    }
    if (mode == Mode::recording && paintTaken) {
        for (Event& event : frameEvents) {
            if (event.kind == EventKind::message && event.message == paintMessage) {
                event.erase = liveErase;
            }
        }
    }
    return liveErase;
}

void NotePlayStarts() {
    if (mode == Mode::replaying) {
        const Event* next = NextEventOfFrame();
        if (next == nullptr || next->kind != EventKind::play) {
            Diverge();
            return;
        }
        ++nextEvent;
    } else if (mode == Mode::recording && anyFrame) {
        Event start;
        start.frame = frame;
        start.kind = EventKind::play;
        frameEvents.push_back(start);
    }
    playStarted = true;
}

void NoteText(const char* bytes, int byteCount) {
    if (mode == Mode::live || mode == Mode::over || bytes == nullptr || byteCount <= 0) {
        return;
    }
    std::string_view text(bytes, static_cast<size_t>(byteCount));
    if (FigureAfter(text, scorePrefix, &drawn.score)) {
        drewScore = true;
    } else if (FigureAfter(text, bricksPrefix, &drawn.bricks)) {
        drewBricks = true;
    }
}

void NoteEllipse(int left, int top, int right, int bottom) {
    drawn.left = left;
    drawn.top = top;
    drawn.right = right;
    drawn.bottom = bottom;
    drewBall = true;
}

} // namespace record
