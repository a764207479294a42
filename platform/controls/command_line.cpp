// Reading vod's command line, shared by vod and vod.exe.
#include "platform/controls/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace controls {

namespace {

// Turns the argument list into filled Options and an answer for main to act on. ReadCommandLine
// walks the arguments once, handing values to ReadScale and ReadFileOption and stopping at the
// first problem, and only then picks the answer: an error, the help, the version, or status -1 to
// go on. AnswerOnStandardStreams writes that answer and gives the exit status. HostOptions holds
// the one Options object the process shares.
constexpr const char* usageLine = "usage: vod [--fullscreen] [--mute] [--scale N] [--record FILE] "
                                  "[--replay FILE] [--help] [--version]";

// The scale as written ("2", "1.5"), or false.
bool ReadScale(const std::string& text, double* scale) {
    errno = 0;
    char* end = nullptr;
    double value = strtod(text.c_str(), &end);
    // The whole text must be a number: for "2x" strtod stops at the x, so *end is not the
    // terminator. isfinite is needed for "nan", which compares false with both limits and would
    // pass the range check. On failure *scale is left as it was.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) ||
        value < smallestScale || value > largestScale) {
        return false;
    }
    *scale = value;
    return true;
}

std::string ScaleProblem() {
    char text[64];
    snprintf(text, sizeof text, "--scale wants a number from %g to %g", smallestScale,
             largestScale);
    return text;
}

// An option that takes a file, as "--record FILE" or "--record=FILE": false at the end of the
// arguments or with an empty name.
bool ReadFileOption(const std::string& option, int argc, const char* const* argv, int* i,
                    std::string* file) {
    // The caller admits only the bare option or one followed by '=', so a longer argument holds
    // the name after the '=': "--record" has 8 characters, so in "--record=a" the name starts at
    // index 9. Otherwise the name is the next argument, and *i moves onto it so that the caller's
    // loop skips it.
    std::string argument = argv[*i];
    if (argument.size() > option.size()) {
        *file = argument.substr(option.size() + 1);
    } else if (*i + 1 < argc) {
        *file = argv[++*i];
    } else {
        // Drops a name left by an earlier use of the option, so that the check below fails.
        file->clear();
    }
    return !file->empty();
}

std::string HelpText() {
    // snprintf silently cuts what does not fit, so the buffer must grow with the text.
    char text[2048];
    snprintf(text, sizeof text,
             "%s\n\n"
             "A brick-breaking arcade game.\n\n"
             "  --fullscreen  start in fullscreen (F11 or Alt+Enter toggles it)\n"
             "  --mute        play without sound; no audio device is opened\n"
             "  --scale N     open the window N times the field's 800 x 600 (%g to %g,\n"
             "                1.5 as well as 2)\n"
             "  --record FILE write this game's recording to FILE too (the last 20 games\n"
             "                played are kept anyway: see the README)\n"
             "  --replay FILE play a recorded game back: P pauses, F plays four times as\n"
             "                fast and back, Escape quits\n"
             "  -h, --help    show this and exit\n"
             "  -V, --version show the version and exit\n\n"
             "While it runs: P or Pause pauses and goes on, M turns the sound off and on,\n"
             "F11 or Alt+Enter switches fullscreen, Escape quits.\n",
             usageLine, smallestScale, largestScale);
    return text;
}

} // namespace

CommandLineAnswer ReadCommandLine(int argc, const char* const* argv, const char* version,
                                  Options* options) {
    bool help = false;
    bool showVersion = false;
    std::string problem;
    for (int i = 0; i < argc && problem.empty(); ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version" || argument == "-V") {
            showVersion = true;
        } else if (argument == "--fullscreen") {
            options->fullscreen = true;
        } else if (argument == "--mute") {
            options->mute = true;
        } else if (argument == "--scale" || argument.starts_with("--scale=")) {
            bool joined = argument != "--scale";
            // Without this check, ++i below would step past the last argument.
            if (!joined && i + 1 >= argc) {
                problem = ScaleProblem();
                break;
            }
            // The 8 is the length of "--scale=", so "--scale=1.5" leaves "1.5".
            std::string value = joined ? argument.substr(8) : argv[++i];
            if (!ReadScale(value, &options->scale)) {
                problem = ScaleProblem() + ", not '" + value + "'";
            }
        } else if (argument == "--record" || argument.starts_with("--record=") ||
                   argument == "--replay" || argument.starts_with("--replay=")) {
            bool recording = argument.starts_with("--record");
            const char* option = recording ? "--record" : "--replay";
            if (!ReadFileOption(option, argc, argv, &i,
                                recording ? &options->record : &options->replay)) {
                problem = std::string(option) + " wants a file name";
            }
        } else if (argument.starts_with("-")) {
            problem = "unknown option '" + argument + "'";
        } else {
            problem = "unexpected argument '" + argument + "'";
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (problem.empty() && !options->record.empty() && !options->replay.empty()) {
        problem = "--record and --replay do not go together: a replay is not recorded";
    }
    CommandLineAnswer answer;
    if (!problem.empty()) {
        answer.status = 2;
        answer.errors = "vod: " + problem + "\n" + usageLine + "\n";
    } else if (help) {
        answer.status = 0;
        answer.output = HelpText();
    } else if (showVersion) {
        answer.status = 0;
        answer.output = std::string("vod ") + version + "\n";
    }
    return answer;
}

int AnswerOnStandardStreams(const CommandLineAnswer& answer) {
    fputs(answer.errors.c_str(), stderr);
    if (answer.output.empty()) {
        return answer.status;
    }
    fputs(answer.output.c_str(), stdout);
    // stdout may be buffered, so a full disk may show only at the flush; ferror also catches a
    // failure in the fputs before it.
    if (fflush(stdout) == 0 && ferror(stdout) == 0) {
        return answer.status;
    }
    // HelpText begins with usageLine and the version with "vod ", so usageLine must keep starting
    // with "usage" for this to tell them apart.
    const char* what = answer.output.starts_with("usage") ? "help" : "version";
    fprintf(stderr, "vod: cannot write the %s: %s\n", what, strerror(errno));
    return 1;
}

Options& HostOptions() {
    static Options options;
    return options;
}

} // namespace controls
