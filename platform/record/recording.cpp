// A recording's text: written from events, and read back strictly, every number in its one
// written form and every bound checked before anything is kept.
#include "platform/record/recording.h"

#include <algorithm>

namespace record {

namespace {

// Turns a recording into lines of text and back. Writing goes from RecordingText through
// HeaderLines, EventLine and EndLine, which can also be called singly to write a recording piece
// by piece. Reading goes through ReadRecording, which cuts the text into lines, splits each into
// words and hands event lines to ReadEvent, which leaves messages to ReadMessage. FollowsInOrder
// then compares the new event with the last one kept. The helpers report a problem without a line
// number, and ReadRecording puts the number in front. Both directions must change together, since
// the reader refuses what it does not know.
constexpr std::string_view magic = "vod-recording";

// Key-down and key-up as the platform makes them for one press: a repeat count of 1, and for the
// release the bits saying the key was down and is going up.
constexpr int32_t keyDownLParam = 1;
constexpr int32_t keyUpLParam = static_cast<int32_t>(0xC0000001u);

// The 64-bit parameter holds the full range of both uint32_t and int32_t, so one function writes
// ticks, frames and negative statuses alike.
std::string Number(int64_t value) {
    return std::to_string(value);
}

// One message in its named form where it has one and that form keeps its wParam; else by numbers.
std::string MessageText(const Event& event) {
    std::string w = Number(event.wParam);
    switch (event.message) {
    case keyDownMessage:
        return "key-down " + w;
    case keyUpMessage:
        return "key-up " + w;
    case charMessage:
        return "char " + w;
    case timerMessage:
        return "timer " + w;
    case quitMessage:
        return "quit " + w;
    case paintMessage:
        if (event.wParam == 0) {
            return event.erase ? "paint erase" : "paint";
        }
        break;
    case closeMessage:
        if (event.wParam == 0) {
            return "close";
        }
        break;
    default:
        break;
    }
    return "msg " + Number(event.message) + " " + w + " " + Number(event.lParam);
}

// The words of a line, which are separated by single spaces.
bool SplitWords(std::string_view line, std::vector<std::string_view>* words) {
    words->clear();
    size_t start = 0;
    for (;;) {
        size_t space = line.find(' ', start);
        std::string_view word = line.substr(
            start, space == std::string_view::npos ? std::string_view::npos : space - start);
        if (word.empty()) {
            return false;
        }
        words->push_back(word);
        if (space == std::string_view::npos) {
            return true;
        }
        start = space + 1;
    }
}

// A whole number as written: digits without a leading zero (0 itself excepted), with a minus
// sign when allowed, within [lowest, highest].
bool ReadNumber(std::string_view word, int64_t lowest, int64_t highest, int64_t* value) {
    bool negative = !word.empty() && word[0] == '-';
    std::string_view digits = negative ? word.substr(1) : word;
    // Ten digits are enough for both 4294967295 and -2147483648, and the cap keeps the sum below
    // far inside int64_t. A value such as 4294967296 passes here and fails the range check. "-0"
    // and "007" are refused so that a number has a single spelling.
    if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && digits.size() > 1) ||
        (negative && (lowest >= 0 || digits == "0"))) {
        return false;
    }
    int64_t magnitude = 0;
    for (char digit : digits) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (digit - '0');
    }
    int64_t number = negative ? -magnitude : magnitude;
    if (number < lowest || number > highest) {
        return false;
    }
    *value = number;
    return true;
}

bool ReadUnsigned(std::string_view word, uint32_t* value) {
    int64_t number = 0;
    if (!ReadNumber(word, 0, UINT32_MAX, &number)) {
        return false;
    }
    *value = static_cast<uint32_t>(number);
    return true;
}

bool ReadSigned(std::string_view word, int32_t* value) {
    int64_t number = 0;
    if (!ReadNumber(word, INT32_MIN, INT32_MAX, &number)) {
        return false;
    }
    *value = static_cast<int32_t>(number);
    return true;
}

// The message after "FRAME": false with the problem when it is not one.
bool ReadMessage(const std::vector<std::string_view>& words, Event* event, std::string* problem) {
    std::string_view name = words[1];
    // Counts the words after the frame and the name: "31 timer 1" gives 1.
    size_t count = words.size() - 2;
    event->kind = EventKind::message;
    // Shared by the names that carry just a wParam. The lParam is not in the text, so it is
    // supplied from NamedMessageLParam.
    auto one = [&](uint32_t message) {
        event->message = message;
        event->lParam = NamedMessageLParam(message);
        if (count != 1 || !ReadUnsigned(words[2], &event->wParam)) {
            *problem = std::string(name) + " takes one whole number";
            return false;
        }
        return true;
    };
    if (name == "key-down") {
        return one(keyDownMessage);
    }
    if (name == "key-up") {
        return one(keyUpMessage);
    }
    if (name == "char") {
        return one(charMessage);
    }
    if (name == "timer") {
        return one(timerMessage);
    }
    if (name == "quit") {
        return one(quitMessage);
    }
    if (name == "paint") {
        event->message = paintMessage;
        event->erase = count == 1 && words[2] == "erase";
        if (count > 1 || (count == 1 && !event->erase)) {
            *problem = "paint takes nothing or erase";
            return false;
        }
        return true;
    }
    if (name == "close") {
        event->message = closeMessage;
        if (count != 0) {
            *problem = "close takes nothing";
            return false;
        }
        return true;
    }
    if (name == "msg") {
        // The count is tested first because words[4] exists only when three words follow the name;
        // the || stops before any index out of range.
        if (count != 3 || !ReadUnsigned(words[2], &event->message) ||
            !ReadUnsigned(words[3], &event->wParam) || !ReadSigned(words[4], &event->lParam)) {
            *problem = "msg takes a message number, its wParam and its lParam";
            return false;
        }
        return true;
    }
    *problem = "unknown event '" + std::string(name) + "'";
    return false;
}

bool ReadEvent(const std::vector<std::string_view>& words, Event* event, std::string* problem) {
    if (words.size() < 2 || !ReadUnsigned(words[0], &event->frame)) {
        *problem = "expected FRAME EVENT or the end line";
        return false;
    }
    std::string_view name = words[1];
    if (name == "key") {
        uint32_t key = 0;
        event->kind = EventKind::key;
        // The key is read as 32 bits and held to 255 before it is narrowed below; without that
        // bound, 269 would turn into key 13.
        if (words.size() != 5 || !ReadUnsigned(words[2], &event->read) ||
            !ReadUnsigned(words[3], &key) || key > 255 ||
            (words[4] != "down" && words[4] != "up")) {
            *problem = "key takes a read number, a virtual key (0 to 255) and down or up";
            return false;
        }
        event->virtualKey = static_cast<uint8_t>(key);
        event->down = words[4] == "down";
        return true;
    }
    if (name == "play") {
        event->kind = EventKind::play;
        if (words.size() != 2) {
            *problem = "play takes nothing";
            return false;
        }
        return true;
    }
    if (name == "sync") {
        SyncCheck& sync = event->sync;
        event->kind = EventKind::sync;
        // In the order written: the score, the bricks, then the ball's box.
        int32_t* fields[] = {&sync.score, &sync.bricks, &sync.left,
                             &sync.top,   &sync.right,  &sync.bottom};
        // Eight words are the frame, the name and six numbers. The loop condition starts with
        // valid, so a wrong count never reaches words[2 + i], and the first bad number ends the
        // loop.
        bool valid = words.size() == 8;
        for (size_t i = 0; valid && i < 6; ++i) {
            valid = ReadSigned(words[2 + i], fields[i]);
        }
        if (!valid) {
            *problem = "sync takes the score, the bricks and the ball's box, whole numbers";
            return false;
        }
        return true;
    }
    return ReadMessage(words, event, problem);
}

// Where an event may stand in its frame: the message first, then the keys, play and the sync.
int PlaceInFrame(const Event& event) {
    return static_cast<int>(event.kind);
}

// Whether an event may follow the one before it; false with the problem.
bool FollowsInOrder(const Event* previous, const Event& event, bool playSeen,
                    std::string* problem) {
    // Tested before the frames are compared, because play may start once in the whole recording
    // and a later frame would otherwise be accepted at once.
    if (event.kind == EventKind::play && playSeen) {
        *problem = "play starts twice";
        return false;
    }
    if (previous == nullptr || previous->frame < event.frame) {
        return true;
    }
    if (previous->frame > event.frame) {
        *problem = "frame " + Number(event.frame) + " comes after frame " + Number(previous->frame);
        return false;
    }
    // Keys are the one kind that may repeat within a frame, and then their read numbers must
    // strictly rise: reads 0 and 2 pass, 2 and 2 do not. Two messages in one frame fail, as their
    // places are equal.
    bool keysInOrder = event.kind == EventKind::key && previous->kind == EventKind::key &&
                       previous->read < event.read;
    if (PlaceInFrame(*previous) < PlaceInFrame(event) || keysInOrder) {
        return true;
    }
    *problem = "frame " + Number(event.frame) + " has its events out of order or twice";
    return false;
}

} // namespace

// ReadMessage uses this too, so an event read from text carries the same lParam that this gives
// for its message. Messages without a case get 0.
int32_t NamedMessageLParam(uint32_t message) {
    switch (message) {
    case keyDownMessage:
    case charMessage:
        return keyDownLParam;
    case keyUpMessage:
        return keyUpLParam;
    default:
        return 0;
    }
}

std::string HeaderLines(uint32_t startTick) {
    return std::string(magic) + " " + Number(formatVersion) + "\nstart-tick " + Number(startTick) +
           "\n";
}

std::string EventLine(const Event& event) {
    std::string line = Number(event.frame) + " ";
    switch (event.kind) {
    case EventKind::message:
        line += MessageText(event);
        break;
    case EventKind::key:
        // Number's parameter is an integer type, so the uint8_t key is written as digits, not as a
        // character.
        line += "key " + Number(event.read) + " " + Number(event.virtualKey) +
                (event.down ? " down" : " up");
        break;
    case EventKind::play:
        line += "play";
        break;
    case EventKind::sync: {
        const SyncCheck& sync = event.sync;
        line += "sync " + Number(sync.score) + " " + Number(sync.bricks) + " " + Number(sync.left) +
                " " + Number(sync.top) + " " + Number(sync.right) + " " + Number(sync.bottom);
        break;
    }
    }
    return line + "\n";
}

std::string EndLine(uint32_t frame, int32_t status) {
    return "end " + Number(frame) + " " + Number(status) + "\n";
}

// Writes the events as they stand, without checking them. The text reads back only if they are
// already in the order FollowsInOrder accepts and none lies after endFrame.
std::string RecordingText(const Recording& recording) {
    std::string text = HeaderLines(recording.startTick);
    for (const Event& event : recording.events) {
        text += EventLine(event);
    }
    return text + EndLine(recording.endFrame, recording.status);
}

bool ReadRecording(std::string_view text, Recording* recording, std::string* error) {
    // ReadRegularFile stops one byte past its limit, so a file that is too large arrives here with
    // just enough bytes to be refused.
    if (text.size() > maxRecordingBytes) {
        *error = "too large (" + Number(static_cast<int64_t>(text.size())) +
                 " bytes; a recording " + "has at most " + Number(maxRecordingBytes) + ")";
        return false;
    }
    if (text.empty()) {
        *error = "empty";
        return false;
    }
    // Comes before the search for newlines, so that a foreign file without any is called not a
    // recording instead of truncated.
    if (!text.starts_with(std::string(magic) + " ")) {
        *error = "not a vod recording (it does not start with \"vod-recording\")";
        return false;
    }
    // Everything is gathered in this local and moved out at the very end, so a failed read leaves
    // the caller's recording as it was.
    Recording read;
    std::vector<std::string_view> words;
    size_t lineNumber = 0;
    bool ended = false;
    bool playSeen = false;
    std::string problem;
    // The loop stops at the first problem, and lineNumber then still names the line that caused
    // it.
    for (size_t start = 0; start < text.size() && problem.empty();) {
        ++lineNumber;
        size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            // Every line the writer writes ends with its newline: without one, the last number
            // may have been cut short.
            *error = "truncated: line " + Number(static_cast<int64_t>(lineNumber)) + " is cut off";
            return false;
        }
        std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        // Accepts text whose lines end in CR LF. The CR is removed before the length check, so it
        // does not count towards maxLineBytes.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (lineNumber == 1) {
            // Anything else, a binary file included, is not taken apart any further.
            std::string_view version = line.substr(std::min(line.size(), magic.size() + 1));
            if (line == std::string(magic) + " " + Number(formatVersion)) {
                continue;
            }
            bool numbered = line.starts_with(std::string(magic) + " ") && !version.empty() &&
                            version.size() < 10 &&
                            std::all_of(version.begin(), version.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
            *error = numbered ? "a recording of version " + std::string(version) +
                                    "; this program reads version " + Number(formatVersion)
                              : "not a vod recording (its first line is not \"vod-recording " +
                                    Number(formatVersion) + "\")";
            return false;
        }
        // The branches depend on their order: length before splitting, so few words are gathered
        // from one line, and splitting before any use of words[0], which then surely exists.
        if (line.size() > maxLineBytes) {
            problem = "longer than ";
            problem += Number(maxLineBytes);
            problem += " bytes";
        } else if (!SplitWords(line, &words)) {
            problem = "expected words separated by single spaces";
        } else if (lineNumber == 2) {
            if (words.size() != 2 || words[0] != "start-tick" ||
                !ReadUnsigned(words[1], &read.startTick)) {
                problem = "expected start-tick N";
            }
        } else if (ended) {
            problem = "nothing may follow the end line";
        } else if (words[0] == "end") {
            // Frames never decrease in the list, so the last event has the highest one, and
            // comparing it alone is enough. The game may end in that same frame.
            const Event* last = read.events.empty() ? nullptr : &read.events.back();
            if (words.size() != 3 || !ReadUnsigned(words[1], &read.endFrame) ||
                !ReadSigned(words[2], &read.status)) {
                problem = "expected end FRAME STATUS";
            } else if (last != nullptr && last->frame > read.endFrame) {
                problem = "the game ends at frame " + Number(read.endFrame) +
                          ", before its events of frame " + Number(last->frame);
            }
            ended = true;
        } else {
            Event event;
            // Points into read.events, so it must not be used after the push_back below, which may
            // move the events.
            const Event* previous = read.events.empty() ? nullptr : &read.events.back();
            if (ReadEvent(words, &event, &problem) &&
                FollowsInOrder(previous, event, playSeen, &problem)) {
                playSeen = playSeen || event.kind == EventKind::play;
                read.events.push_back(event);
            }
        }
    }
    if (!problem.empty()) {
        *error = "line " + Number(static_cast<int64_t>(lineNumber)) + ": " + problem;
        return false;
    }
    if (!ended) {
        *error = "truncated: no end line";
        return false;
    }
    *recording = std::move(read);
    return true;
}

} // namespace record
