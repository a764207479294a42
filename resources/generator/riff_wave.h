// Writes 16-bit mono PCM at 22,050 Hz in the RIFF WAVE layout the game's sounds use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace riff_wave {

// The size of an encoded file of that many samples: the chunks' headers, then the samples. The
// browser's page keeps that much room for each sound it makes at start.
constexpr size_t headerBytes = 58;
constexpr size_t EncodedBytes(size_t samples) {
    return headerBytes + 2 * samples;
}

// Called by vod_make_resources and the browser's sound maker for each mastered sound.
// "RIFF" size "WAVE", an 18-byte "fmt " chunk (PCM, mono, 22,050 Hz, 16 bits, extension size
// 0), a "fact" chunk with the sample count, then "data".
std::vector<uint8_t> Encode(const std::vector<int16_t>& samples);

} // namespace riff_wave
