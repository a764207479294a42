// The command line of vod's desktop programs (vod on Linux, vod.exe on Windows): one reading of
// it for every host that has one.
#pragma once

#include <string>

namespace controls {

// What the player asked for on the command line.
struct Options {
    bool fullscreen = false; // start in fullscreen
    bool mute = false;       // open no sound output at all
    // The window's client area in multiples of the field's 800 x 600; 0 when none was asked for,
    // and the host takes the scale that suits the screen (StartScale).
    double scale = 0;
    // --record: where this game's recording is written as well (empty: only where the host keeps
    // its games).
    std::string record;
    // --replay: the recording to play back instead of a game (empty: a game).
    std::string replay;
};

// The scales --scale takes.
constexpr double smallestScale = 1;
constexpr double largestScale = 8;

// What a program's main does with its command line: run the game (status -1), or end with the
// status once it has said what it has to say.
struct CommandLineAnswer {
    int status = -1;
    std::string output; // for standard output: the help or the version
    std::string errors; // for standard error: what was wrong, then the usage line
};

// Called by vod's and vod.exe's main before WinMain, with the arguments after the program's name.
// Every argument is read before anything is answered, so that a mistake anywhere wins over
// --help: status 2 with a line naming it and the usage line, 0 with the help or the version.
// Options are filled as they are read; they count only when the game runs.
CommandLineAnswer ReadCommandLine(int argc, const char* const* argv, const char* version,
                                  Options* options);

// Called by a main whose standard streams are its player's (vod; vod.exe started from a console):
// writes the answer there and returns the status to exit with. An answer that cannot be written
// whole (a full disk, a closed pipe) ends with status 1 and one line on standard error instead.
int AnswerOnStandardStreams(const CommandLineAnswer& answer);

// The options of this run: set by the program's main, read by its host as it opens the window
// and the sound output.
Options& HostOptions();

} // namespace controls
