// --mute as the SDL host takes it: it keeps the audio device shut.
#include "platform/controls/command_line.h"
#include "platform/sdl/sound_sdl.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>

namespace {

// The device is tried once per run, so each case runs in a process of its own.
TEST(SdlMuteOption, OpensNoAudioDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EXIT(
        {
            controls::HostOptions().mute = true;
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
