// The SDL2 host's sound through a real SDL audio device: the "disk" driver writes what it plays
// to a file, which must hold the sound's samples from the first one, looped without a seam.
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "platform/sound/sound_mixer.h"
#include "tests/sound/wave_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace soundtest;

TEST(SdlSoundOnDiskDevice, PlaysTheLoopedSoundFromItsFirstSampleWithoutASeam) {
    TempDir dir;
    std::string raw = dir.File("played.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);

    // 1,001 samples: the device's buffers never line up with the loop.
    std::vector<int16_t> tone = Ramp(1001, 11, 13);
    standin::AddTestWave("TONE", MakeWave(tone));
    ASSERT_EQ(PlaySoundA("tone", nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP), TRUE);
    ASSERT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << SDL_GetError();

    // The disk driver plays in real time; wait for a few loops to reach the file.
    const size_t wanted = 3 * tone.size() + 17;
    const size_t leadingSilenceAllowance = 22050;
    std::error_code error;
    for (int waited = 0; waited < 10000; waited += 20) {
        if (std::filesystem::exists(raw, error) &&
            std::filesystem::file_size(raw, error) >= 2 * (wanted + leadingSilenceAllowance)) {
            break;
        }
        SDL_Delay(20);
    }
    HostCloseSound();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closing gives the subsystem back";

    // The device may already be playing silence when the voice starts: the sound begins at the
    // first sample that is not silent, and from there it must be the tone, loop after loop.
    std::vector<int16_t> played = ReadRawSamples(raw);
    size_t start = 0;
    while (start < played.size() && played[start] == 0) {
        ++start;
    }
    ASSERT_GE(played.size(), start + wanted);
    for (size_t i = 0; i < wanted; ++i) {
        ASSERT_EQ(played[start + i], tone[i % tone.size()]) << "sample " << i;
    }
    standin::ResetSound();
}

TEST(SdlSoundOnDiskDevice, ClosingFadesOutWhatPlaysAndEndsInSilence) {
    TempDir dir;
    std::string raw = dir.File("closed.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);

    // A steady level: a sound cut off mid-wave jumps from it straight to silence.
    constexpr int16_t level = 20000;
    standin::AddTestWave("LEVEL", MakeWave(std::vector<int16_t>(1001, level)));
    ASSERT_EQ(PlaySoundA("level", nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP), TRUE);
    std::error_code error;
    for (int waited = 0; waited < 10000; waited += 20) {
        if (std::filesystem::exists(raw, error) && std::filesystem::file_size(raw, error) >= 8192) {
            break;
        }
        SDL_Delay(20);
    }
    HostCloseSound();

    std::vector<int16_t> played = ReadRawSamples(raw);
    size_t lastFull = played.size();
    for (size_t i = played.size(); i-- > 0;) {
        if (played[i] == level) {
            lastFull = i;
            break;
        }
    }
    ASSERT_LT(lastFull, played.size()) << "the level never reached the device";
    // From the last full-level sample the level only falls, reaches silence within the fade and
    // stays there: the device played the fade before it closed.
    size_t silentFrom = lastFull + 1;
    while (silentFrom < played.size() && played[silentFrom] != 0) {
        ASSERT_LE(played[silentFrom], played[silentFrom - 1]) << "sample " << silentFrom;
        ++silentFrom;
    }
    ASSERT_LT(silentFrom, played.size()) << "the sound was cut off at level " << played.back();
    EXPECT_LE(silentFrom - lastFull, standin::fadeSamples + 1);
    for (size_t i = silentFrom; i < played.size(); ++i) {
        ASSERT_EQ(played[i], 0) << "sample " << i;
    }
    // A whole buffer (the host asks for 512 samples) of silence went to the device after the fade
    // before it was closed.
    EXPECT_GE(played.size() - silentFrom, 512u);
    standin::ResetSound();
}
