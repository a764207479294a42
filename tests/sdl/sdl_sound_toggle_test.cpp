// The SDL host's sound key and its hold while the program stands still, through SDL's "disk"
// audio driver, which writes what the device plays to a file in real time: muted, the music goes
// on silently and comes back where it would have been; held, it goes on from where it stopped.
#include "platform/host.h"
#include "platform/controls/command_line.h"
#include "platform/sdl/sound_sdl.h"
#include "platform/sound/sound_mixer.h"
#include "platform/test_hooks.h"
#include "tests/sound/wave_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace soundtest;

namespace {

// Waits until the device has written `count` samples more to the file.
void WaitForSamples(const std::string& path, size_t count) {
    std::error_code error;
    auto size = [&] {
        return std::filesystem::exists(path, error) ? std::filesystem::file_size(path, error) : 0;
    };
    uintmax_t until = size() + 2 * count;
    for (int waited = 0; waited < 10000 && size() < until; waited += 5) {
        SDL_Delay(5);
    }
}

// A loop of 30,000 distinct samples (1.4 s), so that every sample tells where in the loop it is,
// over shifts longer than the silences here.
const std::vector<int16_t> tone = Ramp(30000, 1, 1);

// Where the loop stands against the file from sample `from` on: the offset o with
// played[i] == tone[(i - o) mod n] at the first four samples in a row that are the tone's own,
// unscaled. Empty when there are none.
std::optional<size_t> LoopOffsetFrom(const std::vector<int16_t>& played, size_t from) {
    const size_t n = tone.size();
    for (size_t i = from; i + 4 <= played.size(); ++i) {
        if (played[i] <= 0) {
            continue;
        }
        size_t k = static_cast<size_t>(played[i] - 1);
        bool exact = true;
        for (size_t j = 1; j < 4 && exact; ++j) {
            exact = played[i + j] == tone[(k + j) % n];
        }
        if (exact) {
            return (i + n - k % n) % n;
        }
    }
    return std::nullopt;
}

// The first run of at least `least` silent samples from `from` on: [first, end).
bool FindSilence(const std::vector<int16_t>& played, size_t from, size_t least, size_t* first,
                 size_t* end) {
    for (size_t i = from; i < played.size();) {
        if (played[i] != 0) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < played.size() && played[j] == 0) {
            ++j;
        }
        if (j - i >= least) {
            *first = i;
            *end = j;
            return true;
        }
        i = j;
    }
    return false;
}

// Before any device: with --mute the key only says there is no sound, and opens nothing.
TEST(SdlSoundToggle, MuteOptionLeavesTheKeyWithoutSound) {
    controls::HostOptions().mute = true;
    EXPECT_EQ(sdlhost::ToggleMute(), controls::SoundToggle::noSound);
    EXPECT_EQ(sdlhost::ToggleMute(), controls::SoundToggle::noSound);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    controls::HostOptions() = controls::Options();
}

TEST(SdlSoundToggle, MutedTheMusicKeepsItsPlaceHeldItStandsStill) {
    TempDir dir;
    std::string raw = dir.File("played.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    standin::AddTestWave("TONE", MakeWave(tone));
    ASSERT_EQ(PlaySoundA("tone", nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP), TRUE);
    ASSERT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << SDL_GetError();

    // A quarter of a second of each: sound, muted, sound, held, sound.
    constexpr size_t quarter = standin::soundRate / 4;
    WaitForSamples(raw, quarter);
    EXPECT_EQ(sdlhost::ToggleMute(), controls::SoundToggle::muted);
    WaitForSamples(raw, quarter);
    EXPECT_EQ(sdlhost::ToggleMute(), controls::SoundToggle::unmuted);
    WaitForSamples(raw, quarter);
    sdlhost::HoldSound(true);
    WaitForSamples(raw, quarter);
    sdlhost::HoldSound(false);
    WaitForSamples(raw, quarter);
    HostCloseSound();

    std::vector<int16_t> played = ReadRawSamples(raw);
    size_t start = 0;
    while (start < played.size() && played[start] == 0) {
        ++start;
    }
    std::optional<size_t> before = LoopOffsetFrom(played, start);
    ASSERT_TRUE(before) << "the tone never reached the device";

    // Muted: silence, ramped into and out of, after which the loop is where it would have been
    // had it sounded all along.
    size_t mutedFrom = 0;
    size_t mutedTo = 0;
    ASSERT_TRUE(FindSilence(played, start, quarter / 2, &mutedFrom, &mutedTo));
    std::optional<size_t> afterMute = LoopOffsetFrom(played, mutedTo);
    ASSERT_TRUE(afterMute);
    EXPECT_EQ(*afterMute, *before) << "unmuted, the music is not where it would have been";
    // Into the silence the level falls over the fade, not at once: no click.
    std::optional<size_t> lastExact;
    for (size_t i = mutedFrom; i-- > start;) {
        if (played[i] == tone[(i + tone.size() - *before) % tone.size()]) {
            lastExact = i;
            break;
        }
    }
    ASSERT_TRUE(lastExact);
    EXPECT_GE(mutedFrom - *lastExact, standin::fadeSamples / 2);
    EXPECT_LE(mutedFrom - *lastExact, standin::fadeSamples + 1);

    // Held: silence, after which the loop goes on from about where it stopped. While it fades
    // and the device drains, a few buffers of 512 samples still move it.
    size_t heldFrom = 0;
    size_t heldTo = 0;
    ASSERT_TRUE(FindSilence(played, mutedTo, quarter / 2, &heldFrom, &heldTo));
    std::optional<size_t> afterHold = LoopOffsetFrom(played, heldTo);
    ASSERT_TRUE(afterHold);
    size_t lost = (*afterHold + tone.size() - *before) % tone.size();
    size_t silence = heldTo - heldFrom;
    EXPECT_LE(lost, silence) << "the music moved on backwards";
    EXPECT_GE(lost + 4 * 512, silence) << "the music played on while held";
    standin::ResetSound();
}

} // namespace
