// The WAVE reader and the one-voice mixer on their own: which files play, and the samples a voice
// gives across loop seams, cuts and ends.
#include "platform/sound/sound_mixer.h"
#include "wave_fixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace soundtest;

namespace {

// Joins each little-endian byte pair by hand, so the result doesn't depend on the host's byte
// order: bytes 02 01 give 258, and FF FF gives 65535, which the cast turns into -1. A parsed clip
// points into the file's bytes, so those must still exist when this runs.
std::vector<int16_t> ClipSamples(const standin::SoundClip& clip) {
    std::vector<int16_t> samples;
    for (size_t i = 0; i < clip.sampleCount; ++i) {
        samples.push_back(static_cast<int16_t>(clip.samples[2 * i] | clip.samples[2 * i + 1] << 8));
    }
    return samples;
}

// The buffer starts out full of 12345, so a sample that RenderVoice leaves unwritten fails the
// comparison. Silence has to be written as zeros.
std::vector<int16_t> Render(standin::Voice* voice, size_t count) {
    std::vector<int16_t> out(count, 12345);
    standin::RenderVoice(voice, out.data(), count);
    return out;
}

// A copy in a block of exactly its size, so that the address sanitizer sees any read past it.
struct ExactBytes {
    explicit ExactBytes(const std::vector<unsigned char>& from)
        : size(from.size()), bytes(new unsigned char[from.size() ? from.size() : 1]) {
        std::copy(from.begin(), from.end(), bytes.get());
    }
    // The real length, 0 for an empty file even though the block then has one byte.
    size_t size;
    std::unique_ptr<unsigned char[]> bytes;
};

// Parses a copy of file and gives the samples found, read while the copy still exists.
bool Parse(const std::vector<unsigned char>& file, std::vector<int16_t>* samples = nullptr) {
    ExactBytes exact(file);
    standin::SoundClip clip;
    bool parsed = standin::ParseWave(exact.bytes.get(), exact.size, &clip);
    if (parsed) {
        // Whatever a parse returns must lie inside the bytes it was given.
        EXPECT_GE(clip.samples, exact.bytes.get());
        // Equality is allowed because the end pointer may sit one past the last byte, as it does
        // when the samples run to the end of the file.
        EXPECT_LE(clip.samples + 2 * clip.sampleCount, exact.bytes.get() + exact.size);
        if (samples != nullptr) {
            *samples = ClipSamples(clip);
        }
    }
    return parsed;
}

} // namespace

// The values cover both ends of the 16-bit range and the sign. 258 is 0x0102, whose two bytes
// differ, so swapped bytes would read as 513.
TEST(WaveReader, ReadsTheGamesLayoutSampleForSample) {
    std::vector<int16_t> samples = {1, -1, 32767, -32768, 0, 258};
    std::vector<unsigned char> file = MakeWave(samples);
    standin::SoundClip clip;
    ASSERT_TRUE(standin::ParseWave(file.data(), file.size(), &clip));
    EXPECT_EQ(ClipSamples(clip), samples);
}

TEST(WaveReader, FindsTheDataAmongOtherChunks) {
    std::vector<int16_t> samples = Ramp(7, 100, 3);
    std::vector<unsigned char> chunks;
    // An odd-sized chunk before fmt is followed by its pad byte; data before fmt is fine too.
    PutChunk(&chunks, "LIST", {'a', 'b', 'c'});
    // The samples come before the format that describes them, so a reader that needed fmt first
    // would refuse this file.
    PutChunk(&chunks, "data", SampleBytes(samples));
    PutChunk(&chunks, "fmt ", FormatChunkBody({}));
    PutChunk(&chunks, "data", SampleBytes({9, 9}));
    std::vector<int16_t> parsed;
    ASSERT_TRUE(Parse(WrapRiff(chunks), &parsed));
    EXPECT_EQ(parsed, samples) << "the first data chunk is the sound";
}

TEST(WaveReader, TrustsTheRiffSizeOverTrailingBytesAndReadsACutFileAsFarAsItGoes) {
    std::vector<int16_t> samples = Ramp(10, 1, 1);
    // Padding after the file, and a data chunk claiming 2 samples more than the RIFF holds.
    std::vector<unsigned char> padded = MakeWave(samples);
    // The samples are the last bytes of the file, here 20 of them, and the four bytes before them
    // are the data chunk's size. Writing the low byte alone is enough: 20 becomes 24, which still
    // fits in one byte.
    size_t dataSize = padded.size() - 2 * samples.size() - 4;
    padded[dataSize] = static_cast<unsigned char>(2 * samples.size() + 4);
    // The bytes the data chunk overclaims do exist in the buffer now, so only the RIFF size can
    // stop the reader at ten samples. Reading on would add samples of 0xABAB.
    padded.insert(padded.end(), 10, 0xAB);
    std::vector<int16_t> parsed;
    ASSERT_TRUE(Parse(padded, &parsed));
    EXPECT_EQ(parsed, samples);

    // The opposite case: the sizes in the headers are intact but the buffer is shorter, so the
    // buffer's end is the limit. The odd byte left over must not become a sample.
    std::vector<unsigned char> cut = MakeWave(samples);
    cut.resize(cut.size() - 5); // 7 whole samples and half of the eighth remain
    ASSERT_TRUE(Parse(cut, &parsed));
    EXPECT_EQ(parsed, std::vector<int16_t>(samples.begin(), samples.begin() + 7));
}

TEST(WaveReader, RefusesWhatItCannotPlay) {
    struct Case {
        const char* what;
        std::vector<unsigned char> file;
    };
    std::vector<int16_t> samples = Ramp(4, 1, 1);
    auto withFormat = [&](WaveFormat format) { return MakeWave(samples, format); };
    // Builds a file from just the named chunks, each with a valid body, so that a missing chunk is
    // the one thing wrong with it.
    auto withChunks = [&](std::initializer_list<const char*> ids) {
        std::vector<unsigned char> chunks;
        for (const char* id : ids) {
            PutChunk(&chunks, id,
                     std::string(id) == "fmt " ? FormatChunkBody({}) : SampleBytes(samples));
        }
        return WrapRiff(chunks);
    };
    std::vector<unsigned char> notRiff = MakeWave(samples);
    notRiff[0] = 'X';
    std::vector<unsigned char> notWave = MakeWave(samples);
    notWave[8] = 'X';
    std::vector<unsigned char> shortFormat;
    // These eight bytes are valid as far as they go: PCM, one channel, and 0x5622, which is 22050
    // Hz. The chunk's length is what must get it refused.
    PutChunk(&shortFormat, "fmt ", {1, 0, 1, 0, 0x22, 0x56, 0, 0});
    PutChunk(&shortFormat, "data", SampleBytes(samples));
    std::vector<unsigned char> riffTooSmall = MakeWave(samples);
    // The RIFF size counts the four bytes of the WAVE tag, so 2 cannot even hold that. The field
    // is little-endian, hence the low byte first and zeros after it.
    riffTooSmall[4] = 2;
    riffTooSmall[5] = riffTooSmall[6] = riffTooSmall[7] = 0;
    std::vector<unsigned char> hugeChunk = {'J', 'U', 'N', 'K', 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<unsigned char> hugeFirst = WrapRiff(hugeChunk);
    std::vector<unsigned char> afterHuge = withChunks({"fmt ", "data"});
    // Skipping 12 bytes leaves out the second file's RIFF header and WAVE tag, so its fmt and data
    // chunks follow the JUNK header directly.
    hugeFirst.insert(hugeFirst.end(), afterHuge.begin() + 12, afterHuge.end());

    // The stereo, 8-bit and float cases set blockAlign to match their channels and bits, so they
    // are consistent files in a format the mixer doesn't play, not malformed ones.
    Case cases[] = {
        {"empty", {}},
        {"only RIFF", {'R', 'I', 'F', 'F'}},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"RIFF size below the WAVE tag", riffTooSmall},
        {"no format chunk", withChunks({"data"})},
        {"no data chunk", withChunks({"fmt "})},
        {"format chunk shorter than 16 bytes", WrapRiff(shortFormat)},
        {"chunk size running past the end hides the rest", hugeFirst},
        {"stereo", withFormat({.channels = 2, .blockAlign = 4})},
        {"8-bit", withFormat({.blockAlign = 1, .bits = 8})},
        {"44,100 Hz", withFormat({.rate = 44100})},
        {"IEEE float", withFormat({.tag = 3, .blockAlign = 4, .bits = 32})},
        {"ADPCM", withFormat({.tag = 2, .bits = 4})},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Parse(c.file)) << c.what;
    }
}

TEST(WaveReader, NeverReadsOutsideAFileCutAtAnyByte) {
    std::vector<unsigned char> whole = MakeWave(Ramp(20, 5, 5));
    // Runs from the empty file to the whole one. The results are ignored because some cuts still
    // parse, such as one inside the samples; the bounds checks in Parse and the address sanitizer
    // do the judging.
    for (size_t size = 0; size <= whole.size(); ++size) {
        Parse(std::vector<unsigned char>(whole.begin(), whole.begin() + size));
    }
    // Every chunk-size byte corrupted in turn: the walk must stay inside the file.
    for (size_t at = 16; at < whole.size(); ++at) {
        for (unsigned char value : {0x00, 0x01, 0x7F, 0xFE, 0xFF}) {
            std::vector<unsigned char> corrupt = whole;
            corrupt[at] = value;
            Parse(corrupt);
        }
    }
}

TEST(Voice, LoopsSampleExactlyWhateverPiecesItIsRenderedIn) {
    std::vector<unsigned char> file = MakeWave({10, 20, 30, 40, 50});
    standin::SoundClip clip;
    ASSERT_TRUE(standin::ParseWave(file.data(), file.size(), &clip));

    std::vector<int16_t> expected;
    // 23 samples are four full loops of the five and three more, so the expected sound crosses
    // four seams and stops inside a loop.
    for (int i = 0; i < 23; ++i) {
        expected.push_back(static_cast<int16_t>(10 * (i % 5 + 1)));
    }
    // A piece of 5 ends exactly on each seam, 7 has a seam inside each full piece, and 23 crosses
    // all four seams in one call.
    for (size_t piece : {1, 2, 3, 5, 7, 23}) {
        standin::Voice voice;
        standin::StartVoice(&voice, clip, true);
        std::vector<int16_t> heard;
        while (heard.size() < expected.size()) {
            size_t count = std::min(piece, expected.size() - heard.size());
            std::vector<int16_t> part = Render(&voice, count);
            heard.insert(heard.end(), part.begin(), part.end());
        }
        EXPECT_EQ(heard, expected) << "rendered " << piece << " at a time";
    }
}

TEST(Voice, AOnceOnlySoundEndsInSilence) {
    std::vector<unsigned char> file = MakeWave({7, 8, 9});
    standin::SoundClip clip;
    ASSERT_TRUE(standin::ParseWave(file.data(), file.size(), &clip));
    standin::Voice voice;
    standin::StartVoice(&voice, clip, false);
    EXPECT_EQ(Render(&voice, 2), (std::vector<int16_t>{7, 8}));
    // One call has to give the last sample and then fill the rest with zeros, without going back
    // to 7.
    EXPECT_EQ(Render(&voice, 4), (std::vector<int16_t>{9, 0, 0, 0}));
    EXPECT_FALSE(voice.playing);
    EXPECT_EQ(Render(&voice, 3), (std::vector<int16_t>{0, 0, 0}));
}

// A clip of one level throughout, so that a fade shows as the ramp itself.
struct Level {
    // The clip points into this object's own file, so a Level must outlive the voices playing it,
    // and a copy's clip would still point at the first one's bytes.
    explicit Level(int16_t value, size_t count = 1000)
        : file(MakeWave(std::vector<int16_t>(count, value))) {
        EXPECT_TRUE(standin::ParseWave(file.data(), file.size(), &clip));
    }
    std::vector<unsigned char> file;
    standin::SoundClip clip;
};

// The fade-out of a sound at `level`: a straight ramp down from it over fadeSamples samples.
std::vector<int16_t> Ramp(int level) {
    std::vector<int16_t> ramp;
    // Made an int so that the division below stays signed for levels such as -12000.
    const int fade = static_cast<int>(standin::fadeSamples);
    for (int left = fade; left > 0; --left) {
        // Multiplies before dividing to keep the precision: over 4 samples, 10000 would give
        // 10000, 7500, 5000, 2500. The first value is the full level and the last is level / fade,
        // so the ramp itself does not include the final step to 0. The mixer must round the same
        // way, since the tests compare exactly.
        ramp.push_back(static_cast<int16_t>(level * left / fade));
    }
    return ramp;
}

std::vector<int16_t> Joined(std::initializer_list<std::vector<int16_t>> parts) {
    std::vector<int16_t> all;
    for (const std::vector<int16_t>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Renders count samples in pieces of the given size.
std::vector<int16_t> RenderInPieces(standin::Voice* voice, size_t count, size_t piece) {
    std::vector<int16_t> heard;
    while (heard.size() < count) {
        // The last piece is shortened so that the voice advances by exactly count samples. The
        // tests rely on that to switch sounds at a known position.
        std::vector<int16_t> part = Render(voice, std::min(piece, count - heard.size()));
        heard.insert(heard.end(), part.begin(), part.end());
    }
    return heard;
}

TEST(Voice, ANewSoundFadesThePlayingOneOutThenStartsFromItsFirstSample) {
    Level music(-12000);
    std::vector<unsigned char> second = MakeWave({-5, -6});
    standin::SoundClip jingle;
    ASSERT_TRUE(standin::ParseWave(second.data(), second.size(), &jingle));
    // -12000 appears three times in a row: two samples before the switch, then the ramp's first,
    // which is still at full level.
    const std::vector<int16_t> expected =
        Joined({{-12000, -12000}, Ramp(-12000), {-5, -6}, {0, 0, 0}});
    for (size_t piece : {1, 3, 64, 4096}) {
        standin::Voice voice;
        standin::StartVoice(&voice, music.clip, true);
        std::vector<int16_t> heard = RenderInPieces(&voice, 2, piece);
        standin::StartVoice(&voice, jingle, false);
        std::vector<int16_t> rest = RenderInPieces(&voice, expected.size() - 2, piece);
        heard.insert(heard.end(), rest.begin(), rest.end());
        EXPECT_EQ(heard, expected) << "rendered " << piece << " at a time; no loop carried over";
    }
}

// Whatever is asked during a fade, the ramp goes on from where it is: only the last request
// decides what follows it.
TEST(Voice, RequestsDuringAFadeChangeOnlyWhatFollowsIt) {
    Level music(10000), first(-7), last(9);
    const size_t half = standin::fadeSamples / 2;
    const std::vector<int16_t> ramp = Ramp(10000);
    const std::vector<int16_t> rampFirstHalf(ramp.begin(), ramp.begin() + half);
    const std::vector<int16_t> rampSecondHalf(ramp.begin() + half, ramp.end());

    standin::Voice voice;
    standin::StartVoice(&voice, music.clip, true);
    // A voice counts as playing from StartVoice on, so stopping it before anything is rendered
    // still gives the whole fade.
    standin::StopVoice(&voice);
    EXPECT_EQ(Render(&voice, half), rampFirstHalf);
    standin::StartVoice(&voice, first.clip, false);
    standin::StartVoice(&voice, last.clip, false);
    // The -7 of the first request must not be heard, and the ramp must neither restart nor jump at
    // the half.
    EXPECT_EQ(Render(&voice, ramp.size() - half + 2), Joined({rampSecondHalf, {9, 9}}));

    // The sound at 9 is not looped, so it has 998 samples left here. The full ramp fits only while
    // fadeSamples is no more than that; otherwise the fade would end early.
    standin::StartVoice(&voice, music.clip, true); // fades the one playing out
    standin::StopVoice(&voice);
    EXPECT_EQ(Render(&voice, ramp.size() + 2), Joined({Ramp(9), {0, 0}}))
        << "a stop during a fade cancels what was to follow";
}

TEST(Voice, AFadeEndsEarlyWhenTheSoundItFadesEnds) {
    std::vector<unsigned char> shortFile = MakeWave({3000, 3000, 3000});
    standin::SoundClip shortClip;
    ASSERT_TRUE(standin::ParseWave(shortFile.data(), shortFile.size(), &shortClip));
    Level next(-4);
    standin::Voice voice;
    standin::StartVoice(&voice, shortClip, false);
    EXPECT_EQ(Render(&voice, 1), (std::vector<int16_t>{3000}));
    standin::StartVoice(&voice, next.clip, false);
    std::vector<int16_t> ramp = Ramp(3000);
    // Two of the three samples are left when the fade begins, so just two ramp values are heard,
    // 3000 and the next one down, whatever length of ramp remains.
    EXPECT_EQ(Render(&voice, 4), (std::vector<int16_t>{ramp[0], ramp[1], -4, -4}))
        << "the new sound starts as soon as the old one has nothing left";
}

TEST(Voice, StopFadesOutThenSilences) {
    Level music(20000);
    standin::Voice voice;
    standin::StartVoice(&voice, music.clip, true);
    // The level is constant, so how far the voice has played doesn't change where the ramp starts.
    Render(&voice, 5);
    standin::StopVoice(&voice);
    EXPECT_EQ(Render(&voice, standin::fadeSamples + 3), Joined({Ramp(20000), {0, 0, 0}}));
    EXPECT_FALSE(voice.playing);
    standin::StopVoice(&voice); // stopping silence does nothing
    standin::StartVoice(&voice, music.clip, true);
    EXPECT_EQ(Render(&voice, 1), (std::vector<int16_t>{20000})) << "after silence: at once";
}

TEST(Voice, AnEmptySoundIsSilenceEvenLooped) {
    std::vector<unsigned char> file = MakeWave({});
    standin::SoundClip clip;
    // A data chunk of no bytes is a valid sound, unlike a missing one, which is refused.
    ASSERT_TRUE(standin::ParseWave(file.data(), file.size(), &clip));
    EXPECT_EQ(clip.sampleCount, 0u);
    standin::Voice voice;
    // Looping a clip of length 0 never gets any further, so rendering must not wait for a sample
    // or divide by the length.
    standin::StartVoice(&voice, clip, true);
    EXPECT_EQ(Render(&voice, 3), (std::vector<int16_t>{0, 0, 0}));
}

TEST(DefaultSound, IsAShortBeepThatStartsAndEndsQuietly) {
    const standin::SoundClip& beep = standin::DefaultSound();
    std::vector<int16_t> samples = ClipSamples(beep);
    // 150 milliseconds at 22050 Hz: 3307500 / 1000 is 3307 in whole samples, the half dropped.
    EXPECT_EQ(samples.size(), 150u * 22050 / 1000);
    int peak = 0;
    for (int16_t sample : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(peak, 3000);
    // A sound that starts or ends far from zero clicks, so both ends must be near silence while
    // the peak is clearly audible.
    EXPECT_LT(std::abs(samples.front()), 100);
    EXPECT_LT(std::abs(samples.back()), 100);
}
