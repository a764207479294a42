// The SDL2 host's sound without an audio device: the game must play on silently.
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "tests/sound/wave_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace soundtest;

TEST(SdlSoundWithoutDevice, PlaySoundReturnsAndOpeningIsNotRetried) {
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    standin::AddTestWave("TONE", MakeWave(Ramp(2205, 1, 3)));

    EXPECT_EQ(PlaySoundA("tone", nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP), TRUE);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // A driver that would work now must not be tried: the first failure settles it for the run.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(PlaySoundA("tone", nullptr, SND_RESOURCE | SND_ASYNC), TRUE);
    EXPECT_EQ(PlaySoundA("missing", nullptr, SND_RESOURCE | SND_ASYNC), FALSE);
    EXPECT_EQ(PlaySoundA(nullptr, nullptr, 0), TRUE);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    HostCloseSound();
    standin::ResetSound();
}
