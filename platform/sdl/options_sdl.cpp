// vod's command line on Linux.
#include "platform/sdl/options_sdl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sdlhost {

namespace {

constexpr int largestScale = 8;

constexpr const char* usageLine =
    "usage: vod [--fullscreen] [--mute] [--scale N] [--help] [--version]";

} // namespace

Options& HostOptions() {
    static Options options;
    return options;
}

int ParseCommandLine(int argc, const char* const* argv, const char* version, Options* options) {
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        if (strcmp(argument, "--help") == 0) {
            printf("%s\n\n"
                   "A brick-breaking arcade game.\n\n"
                   "  --fullscreen  start in fullscreen (F11 or Alt+Enter toggles it)\n"
                   "  --mute        play without sound; no audio device is opened\n"
                   "  --scale N     open the window N times the field's 800 x 600 (1 to %d)\n"
                   "  --help        show this and exit\n"
                   "  --version     show the version and exit\n",
                   usageLine, largestScale);
            return 0;
        }
        if (strcmp(argument, "--version") == 0) {
            printf("vod %s\n", version);
            return 0;
        }
        if (strcmp(argument, "--fullscreen") == 0) {
            options->fullscreen = true;
        } else if (strcmp(argument, "--mute") == 0) {
            options->mute = true;
        } else if (strcmp(argument, "--scale") == 0 && i + 1 < argc) {
            const char* number = argv[++i];
            char* end = nullptr;
            long scale = strtol(number, &end, 10);
            if (*number == '\0' || *end != '\0' || scale < 1 || scale > largestScale) {
                fprintf(stderr, "%s\n", usageLine);
                return 2;
            }
            options->scale = static_cast<int>(scale);
        } else {
            fprintf(stderr, "%s\n", usageLine);
            return 2;
        }
    }
    return -1;
}

} // namespace sdlhost
