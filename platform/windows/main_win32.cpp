// Entry point of vod.exe: reads the command line, then runs the game's WinMain inside the Windows
// host. The C runtime calls main when the program defines one, a GUI-subsystem program too.
#include "platform/controls/command_line.h"
#include "platform/windows/host_win32.h"
#include "platform/windows/options_win32.h"

// Who calls it: the C runtime, with the command line split as Windows splits it.
int main(int argc, char** argv) {
    controls::CommandLineAnswer answer =
        controls::ReadCommandLine(argc - 1, argv + 1, VOD_VERSION, &controls::HostOptions());
    if (answer.status >= 0) {
        return winhost::AnswerCommandLine(answer);
    }
    if (!controls::HostOptions().replay.empty()) {
        // Replays are vod's and vod-headless's, and the page's; vod.exe records.
        controls::CommandLineAnswer refused;
        refused.status = 2;
        refused.errors = "vod: --replay is for vod on Linux and vod-headless; vod.exe records "
                         "its games for them\n";
        return winhost::AnswerCommandLine(refused);
    }
    winhost::StartRecordingGame();
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWDEFAULT);
    winhost::KeepRecordedGame(status);
    // Whatever still plays fades out instead of stopping mid-wave when the process ends.
    winhost::CloseSound();
    return status;
}
