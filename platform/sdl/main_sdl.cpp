// Entry point of vod on Linux: reads the command line, then runs the game's WinMain on the SDL2
// host.
#include "platform/host.h"
#include "platform/controls/command_line.h"
#include "platform/record/game_record.h"
#include "platform/sdl/record_sdl.h"
#include "platform/sdl/window_icons_sdl.h"

// Who calls it: the C runtime. SDL.h is not included here, so SDL's own main stays out of it.
int main(int argc, char** argv) {
    controls::CommandLineAnswer answer =
        controls::ReadCommandLine(argc - 1, argv + 1, VOD_VERSION, &controls::HostOptions());
    if (answer.status >= 0) {
        return controls::AnswerOnStandardStreams(answer);
    }
    const controls::Options& options = controls::HostOptions();
    // A recording that cannot be replayed is refused before the window opens.
    if (!options.replay.empty() && !sdlhost::StartReplay(options.replay)) {
        return 2;
    }
    if (options.replay.empty()) {
        sdlhost::StartRecording();
    }
    // The window shows the game's icon set, not the class's one image.
    sdlhost::SetProgramIcons(sdlhost::GameIconFiles());
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    // A replay that did not end as recorded stops here, with status 2.
    record::EndOfGame(status);
    // Whatever still plays fades out instead of stopping mid-wave when the process ends.
    HostCloseSound();
    if (options.replay.empty()) {
        sdlhost::KeepRecording(options.record);
    }
    return status;
}
