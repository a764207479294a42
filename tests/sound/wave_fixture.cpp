// Builds small RIFF WAVE files and reads the heard-sound WAVE back, for the sound tests.
#include "wave_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace soundtest {

// Converts between 16-bit samples and little-endian bytes, and owns the temporary files the tests
// write to. MakeWave assembles a file from the inside out: chunk bodies first, each framed by
// PutChunk, then the RIFF header around them, because every size field needs the finished length
// of what it covers. In the other direction, ReadHeardWave checks a fixed 44-byte header before
// decoding, while ReadRawSamples takes headerless data. Problems are recorded as test failures
// rather than thrown.
void PutLe16(std::vector<unsigned char>* out, uint16_t value) {
    out->push_back(static_cast<unsigned char>(value & 0xFF));
    out->push_back(static_cast<unsigned char>(value >> 8));
}

// The low half goes first: 22050 is 0x5622 and becomes the bytes 22 56 00 00.
void PutLe32(std::vector<unsigned char>* out, uint32_t value) {
    PutLe16(out, static_cast<uint16_t>(value & 0xFFFF));
    PutLe16(out, static_cast<uint16_t>(value >> 16));
}

void PutChunk(std::vector<unsigned char>* out, const char* id,
              const std::vector<unsigned char>& body) {
    // Exactly four characters are copied, so a shorter id needs padding, as in "fmt " with its
    // space.
    out->insert(out->end(), id, id + 4);
    PutLe32(out, static_cast<uint32_t>(body.size()));
    out->insert(out->end(), body.begin(), body.end());
    // RIFF chunks start at even offsets. The pad byte is not counted in the size: a 3-byte body is
    // stored with size 3 but takes 12 bytes in all.
    if (body.size() % 2 != 0) {
        out->push_back(0);
    }
}

std::vector<unsigned char> FormatChunkBody(const WaveFormat& format) {
    std::vector<unsigned char> body;
    PutLe16(&body, format.tag);
    PutLe16(&body, format.channels);
    PutLe32(&body, format.rate);
    PutLe32(&body, format.rate * format.blockAlign);
    PutLe16(&body, format.blockAlign);
    PutLe16(&body, format.bits);
    // The length of the extra format data, here none. It makes the body 18 bytes, whereas
    // ReadHeardWave insists on 16, so that function does not accept what MakeWave builds.
    PutLe16(&body, 0);
    return body;
}

std::vector<unsigned char> SampleBytes(const std::vector<int16_t>& samples) {
    std::vector<unsigned char> bytes;
    for (int16_t sample : samples) {
        PutLe16(&bytes, static_cast<uint16_t>(sample));
    }
    return bytes;
}

std::vector<unsigned char> WrapRiff(const std::vector<unsigned char>& chunks) {
    std::vector<unsigned char> file = {'R', 'I', 'F', 'F'};
    // Counts "WAVE" and the chunks but not the eight bytes before them, which is the file size
    // minus 8.
    PutLe32(&file, static_cast<uint32_t>(4 + chunks.size()));
    file.insert(file.end(), {'W', 'A', 'V', 'E'});
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

// The format only shapes the header; the data is written as 16-bit samples whatever it says.
std::vector<unsigned char> MakeWave(const std::vector<int16_t>& samples, const WaveFormat& format) {
    std::vector<unsigned char> chunks;
    PutChunk(&chunks, "fmt ", FormatChunkBody(format));
    std::vector<unsigned char> fact;
    PutLe32(&fact, static_cast<uint32_t>(samples.size()));
    PutChunk(&chunks, "fact", fact);
    PutChunk(&chunks, "data", SampleBytes(samples));
    return WrapRiff(chunks);
}

// A file that cannot be opened gives an empty result without a failure, and an odd last byte is
// dropped.
std::vector<int16_t> ReadRawSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        samples.push_back(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8));
    }
    return samples;
}

std::vector<int16_t> Ramp(size_t count, int16_t start, int16_t step) {
    std::vector<int16_t> samples(count);
    int value = start;
    for (int16_t& sample : samples) {
        sample = static_cast<int16_t>(value);
        value += step;
        // Stepping over zero keeps a ramp distinguishable from silence: from -3 in steps of 3 it
        // goes -3, 3, 6. A start of zero is kept, and values beyond 16 bits would wrap, so callers
        // choose ranges that fit.
        if (value == 0) {
            value += step;
        }
    }
    return samples;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "vod-sound-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern afterwards holds the real
    // directory name.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary directory";
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<int16_t> ReadHeardWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    auto le16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    auto le32 = [&](size_t at) { return static_cast<uint32_t>(le16(at) | le16(at + 2) << 16); };
    std::vector<int16_t> samples;
    // The header checks below index fixed offsets up to byte 43, so a shorter file has to be
    // turned away first.
    if (bytes.size() < 44) {
        ADD_FAILURE() << path << " is too short for a WAVE header";
        return samples;
    }
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(le32(4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(16), 16u);
    EXPECT_EQ(le16(20), 1) << "PCM";
    EXPECT_EQ(le16(22), 1) << "mono";
    EXPECT_EQ(le32(24), 22050u);
    EXPECT_EQ(le32(28), 44100u);
    EXPECT_EQ(le16(32), 2);
    EXPECT_EQ(le16(34), 16);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(le32(40), bytes.size() - 44);
    // Header mismatches are recorded without stopping, so the samples are still returned for the
    // caller's own checks.
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
        samples.push_back(static_cast<int16_t>(le16(at)));
    }
    return samples;
}

CapturedFile::CapturedFile() : file_(tmpfile()) {
    if (file_ == nullptr) {
        ADD_FAILURE() << "cannot create a temporary file";
    }
}

CapturedFile::~CapturedFile() {
    if (file_ != nullptr) {
        fclose(file_);
    }
}

// Returns everything written so far and can be called repeatedly, with more writing in between.
std::string CapturedFile::Text() const {
    std::string text;
    if (file_ == nullptr) {
        return text;
    }
    // Writers share this FILE, so their buffered output must be flushed before the position moves
    // back to the start.
    fflush(file_);
    rewind(file_);
    for (int c = fgetc(file_); c != EOF; c = fgetc(file_)) {
        text += static_cast<char>(c);
    }
    // C requires repositioning between reading and writing on one stream, and the end is where
    // later output belongs.
    fseek(file_, 0, SEEK_END);
    return text;
}

} // namespace soundtest
