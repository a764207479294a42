// The three recordings as built into the program: RIFF layout, format, sizes, levels, the play
// music's loop seam, and jingles that are over before their end screen ends the program.
#include "resource_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace resource_files;

struct WaveCase {
    const char* label;
    LPCSTR name;
    uint32_t dataBytes;
    bool loops;
};

const WaveCase waveCases[] = {
    {"PlayMusic", MAKEINTRESOURCE(202), 984420, true},
    {"WinJingle", "CELT1", 176442, false},
    {"LoseJingle", "FRENCH22", 219126, false},
};

// Test names show the label, not the bytes of the case.
void PrintTo(const WaveCase& wave, std::ostream* out) {
    *out << wave.label;
}

struct Chunk {
    std::string tag;
    size_t offset; // of the chunk's contents
    uint32_t size;
};

// The chunks after "RIFF" size "WAVE", in file order; stops at anything that does not fit.
std::vector<Chunk> Chunks(const Bytes& file) {
    std::vector<Chunk> chunks;
    size_t at = 12;
    while (at + 8 <= file.size()) {
        Chunk chunk{std::string(file.begin() + at, file.begin() + at + 4), at + 8,
                    U32(file, at + 4)};
        if (chunk.size > file.size() - chunk.offset) {
            break;
        }
        chunks.push_back(chunk);
        at = chunk.offset + chunk.size + chunk.size % 2;
    }
    return chunks;
}

std::vector<int> Samples(const Bytes& file) {
    std::vector<int> samples;
    for (const Chunk& chunk : Chunks(file)) {
        if (chunk.tag == "data") {
            for (size_t i = 0; i + 1 < chunk.size; i += 2) {
                samples.push_back(static_cast<int16_t>(U16(file, chunk.offset + i)));
            }
        }
    }
    return samples;
}

double Dbfs(double level) {
    return 20.0 * std::log10(level / 32768.0);
}

double Rms(const std::vector<int>& samples, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

class WaveFile : public testing::TestWithParam<WaveCase> {
  protected:
    Bytes file = Embedded("WAVE", GetParam().name);
};

TEST_P(WaveFile, FollowsTheRiffWaveLayoutWithFormatFactAndDataChunks) {
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(U32(file, 4), file.size() - 8);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "WAVE");

    const std::vector<Chunk> chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].tag, "fmt ");
    EXPECT_EQ(chunks[1].tag, "fact");
    EXPECT_EQ(chunks[2].tag, "data");
    EXPECT_EQ(chunks[2].offset + chunks[2].size, file.size()) << "nothing follows the samples";

    const Chunk& format = chunks[0];
    ASSERT_EQ(format.size, 18u);
    EXPECT_EQ(U16(file, format.offset), 1u) << "PCM";
    EXPECT_EQ(U16(file, format.offset + 2), 1u) << "channels";
    EXPECT_EQ(U32(file, format.offset + 4), 22050u) << "samples per second";
    EXPECT_EQ(U32(file, format.offset + 8), 44100u) << "bytes per second";
    EXPECT_EQ(U16(file, format.offset + 12), 2u) << "block alignment";
    EXPECT_EQ(U16(file, format.offset + 14), 16u) << "bits per sample";
    EXPECT_EQ(U16(file, format.offset + 16), 0u) << "extension size";

    ASSERT_EQ(chunks[1].size, 4u);
    EXPECT_EQ(chunks[2].size, GetParam().dataBytes);
    EXPECT_EQ(U32(file, chunks[1].offset), GetParam().dataBytes / 2) << "fact: sample count";
}

TEST_P(WaveFile, PeaksNearMinusThreeDbfsWithoutClippingOrDcOffset) {
    const std::vector<int> samples = Samples(file);
    ASSERT_EQ(samples.size(), GetParam().dataBytes / 2);
    int peak = 0;
    double sum = 0.0;
    for (int sample : samples) {
        peak = std::max(peak, std::abs(sample));
        sum += sample;
    }
    EXPECT_NEAR(Dbfs(peak), -3.0, 0.3);
    EXPECT_LT(peak, 32767) << "a sample at full scale is clipped";
    // Within 0.1 % of full scale.
    EXPECT_LT(std::fabs(sum / static_cast<double>(samples.size())), 33.0);
}

TEST_P(WaveFile, JinglesStartAndEndInSilenceAndTheMusicLoopsWithoutASeam) {
    const std::vector<int> samples = Samples(file);
    ASSERT_GT(samples.size(), 22050u);
    if (!GetParam().loops) {
        EXPECT_LE(std::abs(samples.front()), 16);
        EXPECT_LE(std::abs(samples.back()), 16);
        return;
    }
    // The jump from the last sample back to the first is an ordinary step of the waveform.
    std::vector<int> steps;
    for (size_t i = 1; i < samples.size(); ++i) {
        steps.push_back(std::abs(samples[i] - samples[i - 1]));
    }
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 9 / 10, steps.end());
    const int typicalStep = steps[steps.size() * 9 / 10];
    EXPECT_LE(std::abs(samples.front() - samples.back()), typicalStep);
    // And there is no gap: the music plays right up to the end and from the very start.
    const size_t fiftyMilliseconds = 1102;
    EXPECT_GT(Dbfs(Rms(samples, 0, fiftyMilliseconds)), -40.0);
    EXPECT_GT(Dbfs(Rms(samples, samples.size() - fiftyMilliseconds, fiftyMilliseconds)), -40.0);
}

// The end screens end the program 3 s (loss) and 4 s (win) after starting their jingle: by then
// each must have played out, or the cut is heard.
TEST(Jingles, HavePlayedOutWhenTheirEndScreenEndsTheProgram) {
    struct Cut {
        const char* name;
        double seconds;
    };
    for (Cut cut : {Cut{"FRENCH22", 3.0}, Cut{"CELT1", 4.0}}) {
        SCOPED_TRACE(cut.name);
        const std::vector<int> samples = Samples(Embedded("WAVE", cut.name));
        const size_t end = static_cast<size_t>(cut.seconds * 22050);
        const size_t tenth = 2205;
        ASSERT_GE(samples.size(), end);
        EXPECT_LT(Dbfs(Rms(samples, end - tenth, tenth)), -45.0) << "the last 100 ms";
        // What follows the cut is a soft tail at most, and the jingle is heard before it.
        for (size_t from = end; from + tenth <= samples.size(); from += tenth) {
            EXPECT_LT(Dbfs(Rms(samples, from, tenth)), -45.0) << "at sample " << from;
        }
        EXPECT_GT(Dbfs(Rms(samples, 0, end / 2)), -25.0);
    }
}

// Power of one frequency in a Hann-windowed stretch of samples (Goertzel).
double PowerAt(const std::vector<int>& samples, size_t from, size_t count, double hertz) {
    const double pi = 3.14159265358979323846;
    const double coefficient = 2.0 * std::cos(2.0 * pi * hertz / 22050.0);
    double previous = 0.0, beforePrevious = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double window = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / (count - 1));
        double current = window * samples[from + i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious -
           coefficient * previous * beforePrevious;
}

// The fanfare's top note, C8 (4186 Hz), has its third harmonic above the Nyquist frequency;
// kept, it would fold back to a tone at 9492 Hz that belongs to no note.
TEST(Jingles, TheWinJinglesTopNoteFoldsNoPartialBackIntoTheBand) {
    const std::vector<int> samples = Samples(Embedded("WAVE", "CELT1"));
    const double top = 4186.01;
    const double folded = 22050.0 - 3.0 * top;
    const size_t window = 4410; // 0.2 s: 5 Hz apart, far from the next note's 9408 Hz harmonic
    size_t strike = 0;
    double strongest = 0.0;
    for (size_t from = 0; from + window <= samples.size(); from += 441) {
        double power = PowerAt(samples, from, window, top);
        if (power > strongest) {
            strongest = power;
            strike = from;
        }
    }
    ASSERT_GT(strongest, 0.0);
    double relative = 10.0 * std::log10(PowerAt(samples, strike, window, folded) / strongest);
    EXPECT_LT(relative, -35.0) << "a tone at " << folded << " Hz, " << relative
                               << " dB against the top note, at sample " << strike;
}

INSTANTIATE_TEST_SUITE_P(Recordings, WaveFile, testing::ValuesIn(waveCases),
                         [](const testing::TestParamInfo<WaveCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
