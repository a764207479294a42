// The recording's text: every kind of event written and read back as it was, and what is refused
// when read, each with the line that says why.
#include "platform/record/recording.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Leaves kind at the default of Event, unlike the two builders below, which set it. Message 0x200
// is the one that keeps the lParam it is given.
record::Event Message(uint32_t frame, uint32_t message, uint32_t wParam, int32_t lParam = 0,
                      bool erase = false) {
    record::Event event;
    event.frame = frame;
    event.message = message;
    event.wParam = wParam;
    // A message written by name is read back with the lParam its name stands for.
    event.lParam = message == 0x200 ? lParam : record::NamedMessageLParam(message);
    event.erase = erase;
    return event;
}

// The read number orders the keys within one frame: frame 6 of the recording below has reads 0 and
// 1, and the reader refuses them the other way round.
record::Event Key(uint32_t frame, uint32_t read, uint8_t key, bool down) {
    record::Event event;
    event.frame = frame;
    event.kind = record::EventKind::key;
    event.read = read;
    event.virtualKey = key;
    event.down = down;
    return event;
}

// Serves both play and sync. For play the sync values stay at their defaults, and its line in the
// text shows none.
record::Event Marker(uint32_t frame, record::EventKind kind, record::SyncCheck sync = {}) {
    record::Event event;
    event.frame = frame;
    event.kind = kind;
    event.sync = sync;
    return event;
}

// A recording with every kind of line, its numbers at their limits.
record::Recording EveryKind() {
    record::Recording recording;
    recording.startTick = 4294967295u;
    // The order matters, as the reader refuses any other: frames never go back, and within a frame
    // the message comes first, then the keys by read number, then a sync. The lowest 32-bit number
    // is written as -2147483647 - 1 because 2147483648 does not fit an int, so negating it would
    // not give an int constant.
    recording.events = {
        Message(0, record::paintMessage, 0, 0, true),
        Key(3, 0, 13, true),
        Marker(3, record::EventKind::play),
        Message(4, record::charMessage, 13),
        Message(5, record::paintMessage, 0),
        Message(6, record::keyDownMessage, 112),
        Key(6, 0, 37, true),
        Key(6, 1, 39, true),
        Message(7, record::keyUpMessage, 112),
        Message(20, record::timerMessage, 1),
        Marker(20, record::EventKind::sync, {-2147483647 - 1, 24, 478, 305, 488, 315}),
        Message(21, 0x200, 4294967295u, -2147483647 - 1),
        Message(22, record::closeMessage, 0),
        Message(23, record::quitMessage, 27),
    };
    // The end may not lie before the last event, here in frame 23. The status is negative to show
    // that its sign survives the text.
    recording.endFrame = 4294967295u;
    recording.status = -1;
    return recording;
}

TEST(RecordingText, ReadsBackWhatItWrote) {
    record::Recording written = EveryKind();
    std::string text = record::RecordingText(written);
    // Spelled out in full because this is the file format: a change to the writer that the reader
    // follows would pass a mere round trip, yet leave older recordings unreadable. Message 0x200
    // has no word of its own and becomes "msg 512" with both parameters; the named ones leave out
    // their lParam.
    EXPECT_EQ(text, "vod-recording 1\n"
                    "start-tick 4294967295\n"
                    "0 paint erase\n"
                    "3 key 0 13 down\n"
                    "3 play\n"
                    "4 char 13\n"
                    "5 paint\n"
                    "6 key-down 112\n"
                    "6 key 0 37 down\n"
                    "6 key 1 39 down\n"
                    "7 key-up 112\n"
                    "20 timer 1\n"
                    "20 sync -2147483648 24 478 305 488 315\n"
                    "21 msg 512 4294967295 -2147483648\n"
                    "22 close\n"
                    "23 quit 27\n"
                    "end 4294967295 -1\n");
    record::Recording read;
    std::string error;
    ASSERT_TRUE(record::ReadRecording(text, &read, &error)) << error;
    EXPECT_EQ(record::RecordingText(read), text);
    ASSERT_EQ(read.events.size(), written.events.size());
    // Comparing the texts is not enough, since they leave out some fields, such as the lParam of a
    // named message. Each field is therefore compared with the event that was written.
    for (size_t i = 0; i < read.events.size(); ++i) {
        const record::Event& a = read.events[i];
        const record::Event& b = written.events[i];
        // Adds the event's index to any failure below, which would otherwise not say which event
        // differs.
        SCOPED_TRACE(i);
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.message, b.message);
        EXPECT_EQ(a.wParam, b.wParam);
        EXPECT_EQ(a.lParam, b.lParam);
        EXPECT_EQ(a.erase, b.erase);
        EXPECT_EQ(a.read, b.read);
        EXPECT_EQ(a.virtualKey, b.virtualKey);
        EXPECT_EQ(a.down, b.down);
        EXPECT_EQ(a.sync, b.sync);
    }
    // A recording carried through a system that writes CR LF reads the same.
    std::string crlf;
    for (char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // Reads into the recording that the first read filled. The text would come out longer if the
    // events were added to those already there.
    ASSERT_TRUE(record::ReadRecording(crlf, &read, &error)) << error;
    EXPECT_EQ(record::RecordingText(read), text);
}

// The error here is only a part that the message must contain, so that a case can name just the
// line where the rest of the wording does not matter.
struct BadText {
    const char* what;
    std::string text;
    const char* error;
};

const std::string head = "vod-recording 1\nstart-tick 5\n";

TEST(RecordingText, RefusesAnythingElseSayingWhy) {
    // Numbers have one accepted spelling: no leading zero, no plus sign and no minus zero. Words
    // are separated by exactly one space. A text that ends in the middle of a line is called
    // truncated, as is one without an end line. In the last case the head is 16 + 13 = 29 bytes,
    // and with 4194304 more the size is 4194333.
    const BadText cases[] = {
        {"empty", "", "empty"},
        {"another file", "\x89PNG\r\n\x1a\n", "not a vod recording"},
        {"another version", "vod-recording 2\nstart-tick 5\nend 0 0\n",
         "a recording of version 2; this program reads version 1"},
        {"no version", "vod-recording x\n", "not a vod recording"},
        {"cut in its last line", head + "3 key-down 2", "truncated: line 3 is cut off"},
        {"cut before the end line", head + "3 key-down 27\n", "truncated: no end line"},
        {"no start tick", "vod-recording 1\nend 0 0\n", "line 2: expected start-tick N"},
        {"a tick too large", "vod-recording 1\nstart-tick 4294967296\nend 0 0\n", "line 2"},
        {"a leading zero", head + "03 timer 1\nend 3 1\n", "line 3: expected FRAME EVENT"},
        {"a plus sign", head + "+3 timer 1\nend 3 1\n", "line 3"},
        {"minus zero", head + "end 3 -0\n", "line 3: expected end FRAME STATUS"},
        {"two spaces", head + "3  timer 1\nend 3 1\n", "line 3: expected words separated"},
        {"a trailing space", head + "3 timer 1 \nend 3 1\n", "line 3"},
        {"a tab", head + "3\ttimer 1\nend 3 1\n", "line 3"},
        {"an unknown event", head + "3 jump\nend 3 1\n", "line 3: unknown event 'jump'"},
        {"a key beyond 255", head + "3 key 0 256 down\nend 3 1\n", "line 3: key takes"},
        {"a key half pressed", head + "3 key 0 13 half\nend 3 1\n", "line 3: key takes"},
        {"a timer without its id", head + "3 timer\nend 3 1\n", "line 3: timer takes"},
        {"a paint that wipes", head + "3 paint wipe\nend 3 1\n", "line 3: paint takes"},
        {"a close with a status", head + "3 close 5\nend 3 1\n", "line 3: close takes"},
        {"an lParam out of range", head + "3 msg 512 0 2147483648\nend 3 1\n", "line 3: msg"},
        {"a short sync", head + "3 sync 0 0 1 2 3\nend 3 1\n", "line 3: sync takes"},
        {"frames going back", head + "5 timer 1\n4 timer 1\nend 5 1\n",
         "line 4: frame 4 comes after frame 5"},
        {"two messages in a frame", head + "5 timer 1\n5 timer 1\nend 5 1\n",
         "line 4: frame 5 has its events out of order or twice"},
        {"a message after a key", head + "5 key 0 13 down\n5 timer 1\nend 5 1\n", "line 4"},
        {"reads out of order", head + "5 key 1 37 down\n5 key 0 39 down\nend 5 1\n", "line 4"},
        {"a sync before the message", head + "5 sync 0 0 1 2 3 4\n5 timer 1\nend 5 1\n", "line 4"},
        {"play twice", head + "5 play\n9 play\nend 9 1\n", "line 4: play starts twice"},
        {"an end before the events", head + "9 timer 1\nend 8 1\n",
         "line 4: the game ends at frame 8, before its events of frame 9"},
        {"lines after the end", head + "end 3 1\n4 timer 1\n", "line 4: nothing may follow"},
        {"a line too long", head + "3 msg 512 0 0" + std::string(100, ' ') + "\nend 3 1\n",
         "line 3: longer than 100 bytes"},
        {"a blank line", head + "\nend 3 1\n", "line 3"},
        {"too large", head + std::string(record::maxRecordingBytes, '#'),
         "too large (4194333 bytes; a recording has at most 4194304)"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.what);
        record::Recording read;
        // A value that no case contains, so the check at the end of the loop notices if a refused
        // text has overwritten the caller's recording.
        read.startTick = 99;
        std::string error;
        EXPECT_FALSE(record::ReadRecording(c.text, &read, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The message must stay on one line, whatever the refused text contains.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(read.startTick, 99u) << "a refused recording is not kept, not even in part";
    }
}

} // namespace
