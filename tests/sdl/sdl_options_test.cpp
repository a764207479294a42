// vod's command line on Linux, as the SDL host takes it: what each option sets, what is refused,
// and that --mute keeps the audio device shut.
#include "platform/sdl/options_sdl.h"
#include "platform/sdl/sound_sdl.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <vector>

namespace {

struct CommandCase {
    std::vector<const char*> arguments;
    int status; // -1: the game runs
    bool fullscreen;
    bool mute;
    double scale;
    const char* problem = nullptr; // the first line on stderr for status 2
};

TEST(SdlCommandLine, SetsTheOptionsOrEndsWithItsStatus) {
    const CommandCase cases[] = {
        {{}, -1, false, false, 1},
        {{"--fullscreen", "--mute"}, -1, true, true, 1},
        {{"--scale", "3"}, -1, false, false, 3},
        {{"--scale=1.5"}, -1, false, false, 1.5},
        {{"--scale", "8", "--fullscreen"}, -1, true, false, 8},
        {{"--help"}, 0, false, false, 1},
        {{"-h"}, 0, false, false, 1},
        {{"--version"}, 0, false, false, 1},
        {{"-V"}, 0, false, false, 1},
        {{"--scale"}, 2, false, false, 1, "vod: --scale wants a number from 1 to 8"},
        {{"--scale", "0"}, 2, false, false, 1, "vod: --scale wants a number from 1 to 8, not '0'"},
        {{"--scale", "9"}, 2, false, false, 1, "vod: --scale wants a number from 1 to 8, not '9'"},
        {{"--scale=2x"}, 2, false, false, 1, "vod: --scale wants a number from 1 to 8, not '2x'"},
        {{"--scale", ""}, 2, false, false, 1, "vod: --scale wants a number from 1 to 8, not ''"},
        {{"--scale", "nan"},
         2,
         false,
         false,
         1,
         "vod: --scale wants a number from 1 to 8, not 'nan'"},
        {{"--bogus"}, 2, false, false, 1, "vod: unknown option '--bogus'"},
        {{"--mute", "level"}, 2, false, false, 1, "vod: unexpected argument 'level'"},
        // A mistake anywhere wins, whatever the order.
        {{"--bogus", "--help"}, 2, false, false, 1, "vod: unknown option '--bogus'"},
        {{"--help", "--bogus"}, 2, false, false, 1, "vod: unknown option '--bogus'"},
    };
    for (const CommandCase& c : cases) {
        std::string line;
        for (const char* argument : c.arguments) {
            line += std::string(" '") + argument + "'";
        }
        SCOPED_TRACE(line);
        sdlhost::Options options;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int status = sdlhost::ParseCommandLine(static_cast<int>(c.arguments.size()),
                                               c.arguments.data(), "9.8.7", &options);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        if (status == -1) {
            EXPECT_EQ(options.fullscreen, c.fullscreen);
            EXPECT_EQ(options.mute, c.mute);
            EXPECT_EQ(options.scale, c.scale);
            EXPECT_EQ(out + err, "");
        } else if (status == 0) {
            EXPECT_EQ(err, "");
            EXPECT_NE(out, "");
        } else {
            EXPECT_EQ(out, "");
            EXPECT_EQ(err, std::string(c.problem) + "\nusage: vod [--fullscreen] [--mute] "
                                                    "[--scale N] [--help] [--version]\n");
        }
    }
}

// The device is tried once per run, so each case runs in a process of its own.
TEST(SdlCommandLine, MuteOpensNoAudioDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EXIT(
        {
            sdlhost::HostOptions().mute = true;
            sdlhost::PrepareSoundDevice();
            exit(SDL_WasInit(SDL_INIT_AUDIO) == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Without it the same device opens: the case above would catch a mute that does nothing.
    EXPECT_EXIT(
        {
            sdlhost::PrepareSoundDevice();
            exit(SDL_WasInit(SDL_INIT_AUDIO) != 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
