// PlaySoundA on the headless host, seen through the sound log, the trace and the heard WAVE:
// lookup, replacing, looping, the default sound and the game's own three sounds.
#include "platform/headless/host_headless.h"
#include "platform/test_hooks.h"
#include "platform/sound/sound_mixer.h"
#include "platform/standin.h"
#include "services/sounds.h"
#include "wave_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace soundtest;

namespace {

// Drives PlaySoundA against a virtual clock and then checks the rendered audio sample by sample.
// Typically a test registers waves, moves the clock with WaitUntil, makes its calls and asks Heard
// for everything audible from time zero to an end time; Matching, FadesOut and SilentBetween then
// account for that vector piece by piece. The mixer, the clock and the run outputs are shared
// between tests, so the fixture resets them around each one. A sound that replaces another starts
// only after standin::fadeSamples of fade-out, so positions after a switch are shifted by that
// much.
constexpr size_t samplesPerSecond = 22050;

class PlaySound : public testing::Test {
  protected:
    void SetUp() override {
        standin::ResetSound();
        headless::Reset();
    }
    void TearDown() override {
        standin::ResetSound();
        // The logs handed to SetRunOutputs belong to CapturedFile locals that are already closed
        // when this runs, so the stale pointers have to be dropped before the next test.
        standin::SetRunOutputs({});
    }

    // Renders to a file and reads it back. The end time is independent of the clock: tests ask for
    // 6000 ms with the clock at 5000, and for 2000 ms with it at 3000.
    std::vector<int16_t> Heard(DWORD endMs) {
        std::string path = dir.File("heard.wav");
        std::string error;
        EXPECT_TRUE(headless::WriteHeardSound(path, endMs, &error)) << error;
        std::vector<int16_t> samples = ReadHeardWave(path);
        // Multiplying before dividing keeps the fraction until the end: 1 ms gives 22050 / 1000 =
        // 22 samples.
        EXPECT_EQ(samples.size(), endMs * samplesPerSecond / 1000);
        return samples;
    }

    TempDir dir;
};

// The virtual clock only moves when the program waits.
void WaitUntil(DWORD ms) {
    // A time already passed would wrap the unsigned difference below into a wait of weeks; the
    // failed assertion returns before Sleep.
    ASSERT_GE(ms, headless::Now());
    Sleep(ms - headless::Now());
}

// How many samples from `from` on follow `sound` from its first sample, wrapping if looped.
size_t Matching(const std::vector<int16_t>& heard, size_t from, const std::vector<int16_t>& sound,
                bool looped) {
    size_t i = 0;
    while (from + i < heard.size() && (looped || i < sound.size()) &&
           heard[from + i] == sound[i % sound.size()]) {
        ++i;
    }
    return i;
}

// Whether the samples from `from` on are the fade-out of a looped `sound` cut at sample `at` of
// it: the sound going on, scaled down in a straight ramp over standin::fadeSamples.
bool FadesOut(const std::vector<int16_t>& heard, size_t from, const std::vector<int16_t>& sound,
              size_t at) {
    const size_t fade = standin::fadeSamples;
    for (size_t i = 0; i < fade; ++i) {
        // The casts keep the arithmetic signed; with size_t operands a negative sample would turn
        // into a huge positive number. The factor runs from fade / fade at i = 0 down to 1 / fade,
        // and the division truncates toward zero.
        int expected =
            sound[(at + i) % sound.size()] * static_cast<int>(fade - i) / static_cast<int>(fade);
        if (from + i >= heard.size() || heard[from + i] != expected) {
            return false;
        }
    }
    return true;
}

std::vector<int16_t> DefaultBeep() {
    const standin::SoundClip& beep = standin::DefaultSound();
    std::vector<int16_t> samples;
    for (size_t i = 0; i < beep.sampleCount; ++i) {
        samples.push_back(static_cast<int16_t>(beep.samples[2 * i] | beep.samples[2 * i + 1] << 8));
    }
    return samples;
}

// An empty range counts as silent, and a range reaching beyond the recording is checked only up to
// its end.
bool SilentBetween(const std::vector<int16_t>& heard, size_t from, size_t to) {
    for (size_t i = from; i < to && i < heard.size(); ++i) {
        if (heard[i] != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(PlaySound, TheGamesSoundsAreAskedForWithTheirExactNamesAndFlags) {
    CapturedFile log;
    standin::SetRunOutputs({.soundLog = log.file()});
    WaitUntil(1234);
    StartPlayMusic();
    WaitUntil(2000);
    StartWinJingle();
    StartLoseJingle();
    // 0x4000D is SND_RESOURCE (0x40004) with SND_ASYNC (1) and SND_LOOP (8); the jingles lack the
    // loop bit. Both jingles carry the time 2000 because nothing waits between them.
    EXPECT_EQ(log.Text(), "1234 #202 0x4000D\n"
                          "2000 celt1 0x40005\n"
                          "2000 french22 0x40005\n");
}

TEST_F(PlaySound, EachCallIsTracedAndLoggedAsItWasMade) {
    CapturedFile trace, log;
    WaitUntil(40);
    // Attached after the wait, so that the expected texts hold the three PlaySoundA calls and
    // nothing earlier.
    standin::SetRunOutputs({.trace = trace.file(), .soundLog = log.file()});
    unsigned long callsBefore = standin::callCount;
    PlaySoundA(MAKEINTRESOURCE(7), nullptr, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
    PlaySoundA("Mixed Case", nullptr, SND_ASYNC);
    PlaySoundA(nullptr, nullptr, 0);
    EXPECT_EQ(standin::callCount - callsBefore, 3u) << "one trace call per PlaySoundA";
    EXPECT_EQ(trace.Text(), "40 PlaySoundA #7 0x40007\n"
                            "40 PlaySoundA \"Mixed Case\" 0x1\n"
                            "40 PlaySoundA NULL 0x0\n");
    EXPECT_EQ(log.Text(), "40 #7 0x40007\n"
                          "40 Mixed Case 0x1\n"
                          "40 NULL 0x0\n");
}

TEST_F(PlaySound, MusicFromItsStartThenTheJingleCutsIt) {
    // The music has only positive samples and the jingle only negative ones, so neither can be
    // mistaken for the other or for silence.
    std::vector<int16_t> music = Ramp(3001, 1, 7);
    std::vector<int16_t> jingle = Ramp(4410, -2, -3);
    standin::AddTestWave(MAKEINTRESOURCE(202), MakeWave(music));
    standin::AddTestWave("CELT1", MakeWave(jingle));

    WaitUntil(1000);
    EXPECT_EQ(PlaySoundA(MAKEINTRESOURCE(202), nullptr, 0x4000D), TRUE);
    WaitUntil(5000);
    EXPECT_EQ(PlaySoundA("celt1", nullptr, 0x40005), TRUE) << "found in any case";
    std::vector<int16_t> heard = Heard(6000);
    ASSERT_EQ(heard.size(), 6 * samplesPerSecond);

    const size_t musicStart = samplesPerSecond, jingleStart = 5 * samplesPerSecond;
    const size_t fade = standin::fadeSamples;
    EXPECT_TRUE(SilentBetween(heard, 0, musicStart));
    EXPECT_GE(Matching(heard, musicStart, music, true), jingleStart - musicStart)
        << "the music loops without a gap until the jingle";
    // The cut comes 88200 samples into the music, which is 29 full passes of 3001 and sample 1171
    // of the next, so the loop position must carry into the fade.
    EXPECT_TRUE(FadesOut(heard, jingleStart, music, jingleStart - musicStart))
        << "the jingle fades the music out";
    EXPECT_EQ(Matching(heard, jingleStart + fade, jingle, false), jingle.size());
    EXPECT_TRUE(SilentBetween(heard, jingleStart + fade + jingle.size(), heard.size()))
        << "a jingle plays once";
}

TEST_F(PlaySound, AMissingSoundPlaysTheDefaultBeepUnlessToldNotTo) {
    std::vector<int16_t> music = Ramp(500, 3, 1);
    standin::AddTestWave(MAKEINTRESOURCE(202), MakeWave(music));
    // The RIFF size claims far more than the ten bytes present and the form type breaks off after
    // "WA": the name is found, but the data cannot be parsed.
    standin::AddTestWave("broken", {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A'});
    PlaySoundA(MAKEINTRESOURCE(202), nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP);
    WaitUntil(100);
    // FALSE reports the failed lookup even though the default sound is heard. SND_LOOP is passed
    // here to show that it does not carry over to the beep.
    EXPECT_EQ(PlaySoundA("nosuchsound", nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP), FALSE);
    WaitUntil(400);
    PlaySoundA(MAKEINTRESOURCE(202), nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP);
    WaitUntil(500);
    EXPECT_EQ(PlaySoundA("broken", nullptr, SND_RESOURCE | SND_ASYNC), FALSE);
    WaitUntil(800);
    PlaySoundA(MAKEINTRESOURCE(202), nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP);
    WaitUntil(900);
    EXPECT_EQ(PlaySoundA("nosuchsound", nullptr, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT), FALSE);
    std::vector<int16_t> heard = Heard(1200);

    // 150 ms is 3307.5 samples, rounded down to 3307.
    const size_t beep = 150 * samplesPerSecond / 1000;
    const size_t fade = standin::fadeSamples;
    auto at = [](DWORD ms) { return ms * samplesPerSecond / 1000; };
    EXPECT_TRUE(FadesOut(heard, at(100), music, at(100)));
    // The position counts from the restart at 400 ms, since the music begins again at its first
    // sample each time.
    EXPECT_TRUE(FadesOut(heard, at(500), music, at(500) - at(400)));
    for (DWORD ms : {100u, 500u}) {
        EXPECT_EQ(Matching(heard, at(ms) + fade, DefaultBeep(), false), beep) << "beep at " << ms;
        // The range ends 300 ms after the switch, exactly where the next call restarts the music.
        EXPECT_TRUE(SilentBetween(heard, at(ms) + fade + beep, at(ms + 300))) << "beep not looped";
    }
    EXPECT_GE(Matching(heard, at(800), music, true), at(900) - at(800));
    EXPECT_TRUE(FadesOut(heard, at(900), music, at(900) - at(800)));
    EXPECT_TRUE(SilentBetween(heard, at(900) + fade, heard.size()))
        << "SND_NODEFAULT: the music stops";
}

TEST_F(PlaySound, NullStopsTheSoundAndANameWithoutSndResourceIsNotLookedUp) {
    std::vector<int16_t> music = Ramp(700, 9, 2);
    standin::AddTestWave("MUSIC", MakeWave(music));
    PlaySoundA("music", nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP);
    WaitUntil(200);
    EXPECT_EQ(PlaySoundA(nullptr, nullptr, 0), TRUE);
    WaitUntil(300);
    // The same name was found above with SND_RESOURCE, so the missing flag alone makes the
    // difference. SND_NODEFAULT keeps the beep out of the silence checked below.
    EXPECT_EQ(PlaySoundA("music", nullptr, SND_ASYNC | SND_NODEFAULT), FALSE)
        << "a file name, and the stand-in reads no files";
    std::vector<int16_t> heard = Heard(500);
    const size_t stop = 200 * samplesPerSecond / 1000;
    EXPECT_GE(Matching(heard, 0, music, true), stop);
    EXPECT_TRUE(FadesOut(heard, stop, music, stop));
    EXPECT_TRUE(SilentBetween(heard, stop + standin::fadeSamples, heard.size()));
}

// The game's own switch, a jingle replacing the music, made where cutting the music dead would
// step the furthest beyond the music's own steps: with the fade no step there may exceed the
// music's own step at the same sample by more than a bound.
TEST_F(PlaySound, AJingleReplacesTheGamesMusicWithoutAStep) {
    standin::ResourceData data;
    standin::SoundClip clip;
    ASSERT_TRUE(standin::FindResourceData("WAVE", MAKEINTRESOURCE(202), &data));
    ASSERT_TRUE(standin::ParseWave(data.bytes, data.size, &clip));
    auto music = [&](size_t i) {
        return static_cast<int>(
            static_cast<int16_t>(clip.samples[2 * i] | clip.samples[2 * i + 1] << 8));
    };
    auto musicStep = [&](size_t i) { return std::abs(music(i + 1) - music(i)); };
    auto at = [](DWORD ms) { return ms * samplesPerSecond / 1000; };
    // The window opens two samples before the switch, to include the step into the fade, and
    // closes two after the fade, to include the step into the jingle.
    const size_t from = 2, to = standin::fadeSamples + 2; // around the switch
    const int bound = 500;

    DWORD switchMs = 0;
    int cutStep = 0; // how far a cut without a fade would step beyond the music's own
    // Starting at 100 ms keeps the index minus `from` above zero, and the upper limit keeps
    // music(i + 1) inside the clip. The search stays within the first pass, so a heard index
    // equals a clip index.
    for (DWORD ms = 100; at(ms) + to + 1 < clip.sampleCount; ++ms) {
        int ownSteps = 0;
        for (size_t i = at(ms) - from; i < at(ms) + to; ++i) {
            ownSteps = std::max(ownSteps, musicStep(i));
        }
        // A dead cut would fall from the last music sample to about zero. With that sample at 9000
        // and the window's largest own step at 800, the score is 8200.
        if (std::abs(music(at(ms) - 1)) - ownSteps > cutStep) {
            switchMs = ms;
            cutStep = std::abs(music(at(ms) - 1)) - ownSteps;
        }
    }
    // Without a switch point this harsh, the check below could pass even if there were no fade.
    ASSERT_GT(cutStep, 10 * bound);

    for (void (*jingle)() : {StartWinJingle, StartLoseJingle}) {
        // Each jingle needs the clock back at zero, so that the music starts at heard sample 0 and
        // switchMs hits the sample chosen above.
        standin::ResetSound();
        headless::Reset();
        StartPlayMusic();
        WaitUntil(switchMs);
        jingle();
        // The extra 20 ms, about 441 samples, must reach past the fade, because the loop reads up
        // to fadeSamples + 2 samples after the switch.
        std::vector<int16_t> heard = Heard(switchMs + 20);
        int beyond = 0;
        for (size_t i = at(switchMs) - from; i < at(switchMs) + to; ++i) {
            beyond = std::max(beyond, std::abs(heard[i + 1] - heard[i]) - musicStep(i));
        }
        EXPECT_LT(beyond, bound) << "switching at " << switchMs << " ms, where the music is at "
                                 << music(at(switchMs) - 1);
    }
}

TEST_F(PlaySound, TheHeardWaveCoversExactlyTheTimeAskedFor) {
    standin::AddTestWave("TONE", MakeWave(Ramp(100, 1, 1)));
    PlaySoundA("tone", nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP);
    EXPECT_TRUE(Heard(0).empty());
    EXPECT_EQ(Heard(1).size(), 22u) << "22.05 samples, rounded down";
    WaitUntil(3000);
    PlaySoundA(nullptr, nullptr, 0); // after the end asked for: has no effect on what is heard
    std::vector<int16_t> heard = Heard(2000);
    EXPECT_EQ(Matching(heard, 0, Ramp(100, 1, 1), true), heard.size());
}

TEST_F(PlaySound, TheHeardWaveReportsWhatItCannotWrite) {
    std::string error;
    EXPECT_FALSE(headless::WriteHeardSound(dir.File("no/such/dir/heard.wav"), 100, &error));
    // That many milliseconds need about 189 GB of samples, while the size fields of a WAVE file
    // have 32 bits.
    EXPECT_FALSE(headless::WriteHeardSound(dir.File("too-long.wav"), 0xFFFFFFFFu, &error))
        << "more than a WAVE file can hold";
}
