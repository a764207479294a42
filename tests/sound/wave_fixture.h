// Builds small RIFF WAVE files and reads the heard-sound WAVE back, for the sound tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

struct WaveFormat {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t blockAlign = 2;
    uint16_t bits = 16;
};

void PutLe16(std::vector<unsigned char>* out, uint16_t value);
void PutLe32(std::vector<unsigned char>* out, uint32_t value);
void PutChunk(std::vector<unsigned char>* out, const char* id,
              const std::vector<unsigned char>& body);
std::vector<unsigned char> FormatChunkBody(const WaveFormat& format);
std::vector<unsigned char> SampleBytes(const std::vector<int16_t>& samples);
// A complete file laid out like the game's recordings: fmt (with its 2-byte extension size),
// fact, then data.
std::vector<unsigned char> MakeWave(const std::vector<int16_t>& samples,
                                    const WaveFormat& format = {});
// RIFF + WAVE around the given chunk bytes, with the RIFF size matching.
std::vector<unsigned char> WrapRiff(const std::vector<unsigned char>& chunks);

// Distinct non-zero samples, so that any shift or cut shows.
std::vector<int16_t> Ramp(size_t count, int16_t start, int16_t step);

// A private directory for one test, removed with its files when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The samples of a PCM 16-bit mono WAVE file as the heard-sound writer lays it out (44-byte
// header); fails the test when the header is not that.
std::vector<int16_t> ReadHeardWave(const std::string& path);

// The samples of a headerless little-endian 16-bit file, as SDL's disk audio driver writes them.
std::vector<int16_t> ReadRawSamples(const std::string& path);

// Lines written to a FILE* the code under test was given.
class CapturedFile {
  public:
    CapturedFile();
    ~CapturedFile();
    FILE* file() const { return file_; }
    std::string Text() const;

  private:
    FILE* file_;
};

} // namespace soundtest
