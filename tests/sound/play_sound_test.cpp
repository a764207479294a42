// PlaySoundA on the headless host, seen through the sound log, the trace and the heard WAVE:
// lookup, replacing, looping, the default sound and the game's own three sounds.
#include "platform/headless/host_headless.h"
#include "platform/sound/sound.h"
#include "platform/standin.h"
#include "services/sounds.h"
#include "wave_fixture.h"

#include <gtest/gtest.h>

using namespace soundtest;

namespace {

constexpr size_t samplesPerSecond = 22050;

class PlaySound : public testing::Test {
  protected:
    void SetUp() override {
        standin::ResetSound();
        headless::Reset();
    }
    void TearDown() override {
        standin::ResetSound();
        standin::traceFile = nullptr;
    }

    std::vector<int16_t> Heard(DWORD endMs) {
        std::string path = dir.File("heard.wav");
        EXPECT_TRUE(standin::WriteHeardSound(path, endMs));
        std::vector<int16_t> samples = ReadHeardWave(path);
        EXPECT_EQ(samples.size(), endMs * samplesPerSecond / 1000);
        return samples;
    }

    TempDir dir;
};

// The virtual clock only moves when the program waits.
void WaitUntil(DWORD ms) {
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
    standin::SetSoundLog(log.file());
    WaitUntil(1234);
    StartPlayMusic();
    WaitUntil(2000);
    StartWinJingle();
    StartLoseJingle();
    EXPECT_EQ(log.Text(), "1234 #202 0x4000D\n"
                          "2000 celt1 0x40005\n"
                          "2000 french22 0x40005\n");
}

TEST_F(PlaySound, EachCallIsTracedAndLoggedAsItWasMade) {
    CapturedFile trace, log;
    WaitUntil(40);
    standin::traceFile = trace.file();
    standin::SetSoundLog(log.file());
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
    EXPECT_TRUE(SilentBetween(heard, 0, musicStart));
    EXPECT_EQ(Matching(heard, musicStart, music, true), jingleStart - musicStart)
        << "the music loops without a gap until the jingle";
    EXPECT_EQ(Matching(heard, jingleStart, jingle, false), jingle.size());
    EXPECT_TRUE(SilentBetween(heard, jingleStart + jingle.size(), heard.size()))
        << "a jingle plays once";
}

TEST_F(PlaySound, AMissingSoundPlaysTheDefaultBeepUnlessToldNotTo) {
    std::vector<int16_t> music = Ramp(500, 3, 1);
    standin::AddTestWave(MAKEINTRESOURCE(202), MakeWave(music));
    standin::AddTestWave("broken", {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A'});
    PlaySoundA(MAKEINTRESOURCE(202), nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP);
    WaitUntil(100);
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

    const size_t beep = 150 * samplesPerSecond / 1000;
    auto at = [](DWORD ms) { return ms * samplesPerSecond / 1000; };
    for (DWORD ms : {100u, 500u}) {
        EXPECT_EQ(Matching(heard, at(ms), music, true), 0u) << "music cut at " << ms;
        EXPECT_FALSE(SilentBetween(heard, at(ms), at(ms) + beep)) << "beep at " << ms;
        EXPECT_TRUE(SilentBetween(heard, at(ms) + beep, at(ms + 300))) << "beep not looped";
    }
    EXPECT_EQ(Matching(heard, at(800), music, true), at(900) - at(800));
    EXPECT_TRUE(SilentBetween(heard, at(900), heard.size())) << "SND_NODEFAULT: the music stops";
}

TEST_F(PlaySound, NullStopsTheSoundAndANameWithoutSndResourceIsNotLookedUp) {
    std::vector<int16_t> music = Ramp(700, 9, 2);
    standin::AddTestWave("MUSIC", MakeWave(music));
    PlaySoundA("music", nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP);
    WaitUntil(200);
    EXPECT_EQ(PlaySoundA(nullptr, nullptr, 0), TRUE);
    WaitUntil(300);
    EXPECT_EQ(PlaySoundA("music", nullptr, SND_ASYNC | SND_NODEFAULT), FALSE)
        << "a file name, and the stand-in reads no files";
    std::vector<int16_t> heard = Heard(500);
    EXPECT_EQ(Matching(heard, 0, music, true), 200 * samplesPerSecond / 1000);
    EXPECT_TRUE(SilentBetween(heard, 200 * samplesPerSecond / 1000, heard.size()));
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
    EXPECT_FALSE(standin::WriteHeardSound(dir.File("no/such/dir/heard.wav"), 100));
    EXPECT_FALSE(standin::WriteHeardSound(dir.File("too-long.wav"), 0xFFFFFFFFu))
        << "more than a WAVE file can hold";
}
