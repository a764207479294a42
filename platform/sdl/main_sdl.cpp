// Entry point of vod on Linux: reads the command line, then runs the game's WinMain on the SDL2
// host.
#include "platform/host.h"
#include "platform/sdl/options_sdl.h"
#include "platform/sdl/window_icons_sdl.h"

// Who calls it: the C runtime. SDL.h is not included here, so SDL's own main stays out of it.
int main(int argc, char** argv) {
    int status =
        sdlhost::ParseCommandLine(argc - 1, argv + 1, VOD_VERSION, &sdlhost::HostOptions());
    if (status >= 0) {
        return status;
    }
    // The window shows the game's icon set, not the class's one image.
    sdlhost::SetProgramIcons(sdlhost::GameIconFiles());
    status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    // Whatever still plays fades out instead of stopping mid-wave when the process ends.
    HostCloseSound();
    return status;
}
