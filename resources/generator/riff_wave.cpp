// The RIFF WAVE encoder for the generated sounds.
#include "resources/generator/riff_wave.h"

namespace riff_wave {

namespace {

// Low byte first whatever the host's byte order, as RIFF numbers are little-endian: 22050 (0x5622)
// goes out as 22 56.
void Put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

} // namespace

std::vector<uint8_t> Encode(const std::vector<int16_t>& samples) {
    // Two bytes for each mono sample, so the data chunk always has an even length and needs no
    // RIFF pad byte.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t formatBytes = 18;
    const uint32_t factBytes = 4;
    std::vector<uint8_t> out;
    out.reserve(EncodedBytes(samples.size()));
    PutTag(out, "RIFF");
    // Counts what follows this field, leaving out the first eight bytes: 50 + dataBytes here,
    // which with those eight makes the 58 of headerBytes.
    Put32(out, 4 + (8 + formatBytes) + (8 + factBytes) + (8 + dataBytes));
    PutTag(out, "WAVE");

    PutTag(out, "fmt ");
    Put32(out, formatBytes);
    Put16(out, 1);     // PCM
    Put16(out, 1);     // mono
    Put32(out, 22050); // samples per second
    Put32(out, 44100); // bytes per second
    Put16(out, 2);     // block alignment
    Put16(out, 16);    // bits per sample
    Put16(out, 0);     // extension size

    PutTag(out, "fact");
    Put32(out, factBytes);
    Put32(out, static_cast<uint32_t>(samples.size()));

    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t sample : samples) {
        // The cast keeps the two's complement bit pattern, so -2 becomes 0xFFFE and is written FE
        // FF.
        Put16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

} // namespace riff_wave
