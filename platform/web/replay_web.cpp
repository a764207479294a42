// The page's replays: a run that plays back the recording the page was opened with (its link, or
// "watch again" on the end panel), read with record::ReadRecording and nothing else, at its own
// pace or four times as fast (F), paused with P as a game is; Escape and the close end it as they
// end a game (the window manager hands them to the game and its live input from then on). A
// replay that stops doing what was recorded is ended at once, its picture kept as it was there.
#include "platform/host.h"
#include "platform/record/game_record.h"
#include "platform/record/recording.h"
#include "platform/record/replay_pace.h"
#include "platform/web/host_web.h"
#include "platform/web/record_web.h"

#include <emscripten.h>

#include <string>
#include <utility>

namespace {

// The length of the recording the page holds for a replay, -1 when it holds none.
EM_JS(int, PageReplayLength, (), { return Module.page.replayLength(); });
// Copies the page's recording to heap[room], length bytes.
EM_JS(void, PageTakeReplay, (char* room, int length),
      { Module.page.takeReplay(HEAPU8, room, length); });
EM_JS(void, PageReplayRefused, (const char* why),
      { Module.page.replayRefused(UTF8ToString(why)); });
EM_JS(void, PageReplaySpeed, (int speed), { Module.page.replaySpeed(speed); });

bool outOfSync = false;
uint32_t outOfSyncFrame = 0;
bool cheated = false;

// Whether the game used a cheat key (F1, F2, F3) in play: a key-down it took after play started.
bool CheatsIn(const record::Recording& recording) {
    bool playing = false;
    for (const record::Event& event : recording.events) {
        if (event.kind == record::EventKind::play) {
            playing = true;
        } else if (playing && event.kind == record::EventKind::message &&
                   event.message == record::keyDownMessage &&
                   (event.wParam == VK_F1 || event.wParam == VK_F2 || event.wParam == VK_F3)) {
            return true;
        }
    }
    return false;
}

// The game no longer does what was recorded: nothing more reaches the canvas, and Escape, which
// every loop of the game takes at once, ends the run; main then tells the page the frame.
void StopOutOfSync(uint32_t frame) {
    if (outOfSync) {
        return;
    }
    outOfSync = true;
    outOfSyncFrame = frame;
    standin::KeyDown(VK_ESCAPE, false);
    standin::KeyUp(VK_ESCAPE);
}

} // namespace

webhost::ReplayAsked webhost::StartReplay() {
    int length = PageReplayLength();
    if (length < 0) {
        return ReplayAsked::none;
    }
    record::Recording recording;
    std::string error;
    // The page bounds what it unpacks; what it hands over is bounded again here before it is
    // taken in.
    if (static_cast<size_t>(length) > record::maxRecordingBytes) {
        error = "too large (" + std::to_string(length) + " bytes; a recording is at most " +
                std::to_string(record::maxRecordingBytes) + ")";
    } else {
        std::string text(static_cast<size_t>(length), '\0');
        PageTakeReplay(text.data(), length);
        record::ReadRecording(text, &recording, &error);
    }
    if (!error.empty()) {
        PageReplayRefused(error.c_str());
        return ReplayAsked::refused;
    }
    cheated = CheatsIn(recording);
    record::StartReplay(std::move(recording), StopOutOfSync);
    PageReplaySpeed(static_cast<int>(record::ReplaySpeed()));
    return ReplayAsked::started;
}

webhost::ReplayEnd webhost::EndReplay(int status) {
    bool toItsEnd = record::Replaying();
    record::EndOfGame(status);
    if (outOfSync) {
        return ReplayEnd::outOfSync;
    }
    return toItsEnd ? ReplayEnd::asRecorded : ReplayEnd::stopped;
}

uint32_t webhost::OutOfSyncFrame() {
    return outOfSyncFrame;
}

bool webhost::ReplayCheated() {
    return cheated;
}

bool webhost::ReplayOutOfSync() {
    return outOfSync;
}

bool webhost::TakeReplayKey(int virtualKey, bool repeat) {
    uint64_t before = record::ReplaySpeed();
    if (!record::TakeReplayPaceKey(virtualKey, repeat)) {
        return false;
    }
    if (record::ReplaySpeed() != before) {
        PageReplaySpeed(static_cast<int>(record::ReplaySpeed()));
    }
    return true;
}
