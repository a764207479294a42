// vod's command line on Linux.
#include "platform/sdl/options_sdl.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sdlhost {

namespace {

// Both limits are allowed values. The error message and the help print them from here, so a change
// shows up in both.
constexpr double smallestScale = 1;
constexpr double largestScale = 8;

constexpr const char* usageLine =
    "usage: vod [--fullscreen] [--mute] [--scale N] [--help] [--version]";

// The scale as written ("2", "1.5"), or a problem.
bool ParseScale(const char* text, double* scale) {
    // strtod sets errno on overflow but doesn't clear it on success, so an old error would reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    double value = strtod(text, &end);
    // Empty text needs its own test, since end then points at the terminator as after a full read.
    // "2x" stops at the x. "nan" would pass both range comparisons, which are false for it, so
    // isfinite has to catch it.
    if (*text == '\0' || *end != '\0' || errno != 0 || !std::isfinite(value) ||
        value < smallestScale || value > largestScale) {
        // The caller's scale keeps its earlier value on failure.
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

// What went to standard output reached it, or the one line that says why not (a full disk, a
// closed pipe): the answer's status.
int Answered(const char* what) {
    // printf may have done no more than fill the buffer, so the flush brings out a write error
    // while the exit status can still report it; ferror covers a write that failed earlier.
    if (fflush(stdout) == 0 && ferror(stdout) == 0) {
        return 0;
    }
    fprintf(stderr, "vod: cannot write the %s: %s\n", what, strerror(errno));
    return 1;
}

} // namespace

// Made at the first call and the same object at each later one, so what main has parsed into it is
// what the host reads.
Options& HostOptions() {
    static Options options;
    return options;
}

// Options are stored as they are read, so a call that ends in an error may already have changed
// some of them.
int ParseCommandLine(int argc, const char* const* argv, const char* version, Options* options) {
    // Every argument is read before anything is answered, so that the answer does not depend on
    // their order: a mistake anywhere wins over --help.
    bool help = false;
    bool showVersion = false;
    std::string problem;
    // Stops at the first problem, which is the one reported.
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
            // Tested before the value is taken, as argv[++i] below would run past the last
            // argument.
            if (!joined && i + 1 >= argc) {
                problem = ScaleProblem();
                break;
            }
            // 8 is the length of "--scale=", so "--scale=1.5" leaves "1.5" and a bare "--scale="
            // leaves an empty text that ParseScale refuses. The separate form takes the next
            // argument whatever it is: "--scale --mute" complains about '--mute'.
            std::string value = joined ? argument.substr(8) : argv[++i];
            if (!ParseScale(value.c_str(), &options->scale)) {
                problem = ScaleProblem() + ", not '" + value + "'";
            }
        } else if (argument.starts_with("-")) {
            problem = "unknown option '" + argument + "'";
        } else {
            problem = "unexpected argument '" + argument + "'";
        }
    }
    if (!problem.empty()) {
        fprintf(stderr, "vod: %s\n%s\n", problem.c_str(), usageLine);
        return 2;
    }
    // Comes before the version, so help wins when both are asked for.
    if (help) {
        printf("%s\n\n"
               "A brick-breaking arcade game.\n\n"
               "  --fullscreen  start in fullscreen (F11 or Alt+Enter toggles it)\n"
               "  --mute        play without sound; no audio device is opened\n"
               "  --scale N     open the window N times the field's 800 x 600 (%g to %g,\n"
               "                1.5 as well as 2)\n"
               "  -h, --help    show this and exit\n"
               "  -V, --version show the version and exit\n\n"
               "While it runs: P or Pause pauses and goes on, M turns the sound off and on,\n"
               "F11 or Alt+Enter switches fullscreen, Escape quits.\n",
               usageLine, smallestScale, largestScale);
        return Answered("help");
    }
    if (showVersion) {
        printf("vod %s\n", version);
        return Answered("version");
    }
    // Negative, to stay apart from the exit statuses 0, 1 and 2: main goes on to the game on
    // anything below 0.
    return -1;
}

} // namespace sdlhost
