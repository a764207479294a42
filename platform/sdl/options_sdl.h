// What the player asked of the SDL host on vod's command line.
#pragma once

#include <string>

namespace sdlhost {

struct Options {
    bool fullscreen = false; // start in desktop fullscreen
    bool mute = false;       // open no audio device at all
    double scale = 1;        // the window's client area, in multiples of the field
};

// Read by the SDL host when it opens the window and the audio device; set by vod's main.
Options& HostOptions();

// Called by vod's main with its arguments (without the program's name). Fills options and
// returns -1 when the game is to run; else the exit status, with what was printed: the help on
// standard output for --help, the version for --version (0, or 1 with one line on standard
// error when standard output cannot take it), or a line naming the problem and the usage line
// on standard error for anything wrong anywhere on the line (2).
int ParseCommandLine(int argc, const char* const* argv, const char* version, Options* options);

} // namespace sdlhost
