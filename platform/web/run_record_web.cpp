// The run's record for the end panel: a trace stream of the host's own that reads TextOutA's
// texts from the lines the stand-in writes ("MS Name args", TextOutA's args being x, y, the text
// quoted in UTF-8 with \ before a quote or a backslash, and its byte count), switched on only
// while the texts that matter are drawn.
#include "platform/web/run_record_web.h"

#include "platform/host.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// A frame's effective score is among its first texts (the score line is drawn first): the trace
// goes off after this many calls of a frame even if none came.
constexpr int frameCallsListened = 16;

enum class Listening { no, frame, screen };
Listening listening = Listening::no;
int linesHeard = 0;
FILE* stream = nullptr;
std::string line; // the trace line being written
std::vector<std::string> screenTexts;
std::string sleptOn;
std::string lastScore;

void Listen(Listening what) {
    listening = what;
    linesHeard = 0;
    standin::SetRunOutputs(standin::RunOutputs{what == Listening::no ? nullptr : stream, nullptr});
}

std::string QuotedText(std::string_view args) {
    std::string text;
    size_t open = args.find('"');
    if (open == std::string_view::npos) {
        return text;
    }
    for (size_t i = open + 1; i < args.size() && args[i] != '"'; ++i) {
        if (args[i] == '\\' && i + 1 < args.size()) {
            ++i;
        }
        text += args[i];
    }
    return text;
}

void Hear(std::string_view traced) {
    ++linesHeard;
    size_t space = traced.find(' ');
    std::string_view call = space == std::string_view::npos ? traced : traced.substr(space + 1);
    if (call.starts_with("TextOutA ")) {
        std::string text = QuotedText(call);
        if (text.starts_with("Effective scores")) {
            lastScore = text;
            if (listening == Listening::frame) {
                Listen(Listening::no);
            }
        }
        if (listening == Listening::screen) {
            screenTexts.push_back(std::move(text));
        }
    }
    if (listening == Listening::frame && linesHeard >= frameCallsListened) {
        Listen(Listening::no);
    }
}

ssize_t WriteTrace(void*, const char* bytes, size_t size) {
    std::string_view written(bytes, size);
    for (;;) {
        size_t end = written.find('\n');
        if (end == std::string_view::npos) {
            line.append(written);
            break;
        }
        line.append(written.substr(0, end));
        Hear(line);
        line.clear();
        written.remove_prefix(end + 1);
    }
    return static_cast<ssize_t>(size);
}

void OpenStream() {
    if (stream == nullptr) {
        stream =
            fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, WriteTrace, nullptr, nullptr});
        // Line by line, so that each line is read before the trace is switched off.
        if (stream != nullptr) {
            setvbuf(stream, nullptr, _IOLBF, 0);
        }
    }
}

} // namespace

void webhost::ListenToFrame() {
    OpenStream();
    Listen(Listening::frame);
}

void webhost::ListenToScreen() {
    OpenStream();
    screenTexts.clear();
    Listen(Listening::screen);
}

void webhost::StopListening() {
    if (listening != Listening::no) {
        Listen(Listening::no);
    }
}

void webhost::ScreenSleeps() {
    if (listening == Listening::screen) {
        sleptOn.clear();
        for (const std::string& text : screenTexts) {
            sleptOn += text;
            sleptOn += '\n';
        }
    }
    StopListening();
}

std::string webhost::TextsSleptOn() {
    return sleptOn;
}

std::string webhost::LastScoreText() {
    return lastScore;
}
