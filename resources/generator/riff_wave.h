// Writes 16-bit mono PCM at 22,050 Hz in the RIFF WAVE layout the game's sounds use.
#pragma once

#include <cstdint>
#include <vector>

namespace riff_wave {

// Called by vod_make_resources for each mastered sound.
// "RIFF" size "WAVE", an 18-byte "fmt " chunk (PCM, mono, 22,050 Hz, 16 bits, extension size
// 0), a "fact" chunk with the sample count, then "data".
std::vector<uint8_t> Encode(const std::vector<int16_t>& samples);

} // namespace riff_wave
