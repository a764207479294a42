// Reads RIFF WAVE files for the mixer: finds the format and data chunks and checks the format is
// the one the mixer plays.
#include "platform/sound/sound_mixer.h"

#include <cstring>

namespace standin {

namespace {

uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr uint16_t formatPcm = 1;

bool PlayableFormat(const unsigned char* format) {
    return Le16(format) == formatPcm && Le16(format + 2) == 1 && Le32(format + 4) == soundRate &&
           Le16(format + 12) == 2 && Le16(format + 14) == 16;
}

} // namespace

bool ParseWave(const unsigned char* bytes, size_t size, SoundClip* clip) {
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return false;
    }
    // The RIFF size bounds the file when it is shorter than the bytes given (a resource may be
    // padded); a file cut short is read as far as it goes.
    size_t end = size;
    uint64_t riffEnd = static_cast<uint64_t>(Le32(bytes + 4)) + 8;
    if (riffEnd < 12) {
        return false;
    }
    if (riffEnd < end) {
        end = static_cast<size_t>(riffEnd);
    }

    bool formatSeen = false;
    bool formatPlayable = false;
    const unsigned char* data = nullptr;
    size_t dataBytes = 0;
    size_t at = 12;
    while (at <= end && end - at >= 8) {
        const unsigned char* id = bytes + at;
        uint32_t chunkSize = Le32(bytes + at + 4);
        size_t body = at + 8;
        size_t available = end - body;
        bool truncated = chunkSize > available;
        if (std::memcmp(id, "fmt ", 4) == 0 && !formatSeen) {
            if (truncated || chunkSize < 16) {
                return false;
            }
            formatSeen = true;
            formatPlayable = PlayableFormat(bytes + body);
        } else if (std::memcmp(id, "data", 4) == 0 && data == nullptr) {
            data = bytes + body;
            dataBytes = truncated ? available : chunkSize;
        }
        if (truncated) {
            break;
        }
        // Chunks start on even offsets: an odd-sized chunk is followed by a pad byte.
        at = body + chunkSize + (chunkSize & 1);
    }

    if (!formatPlayable || data == nullptr) {
        return false;
    }
    clip->samples = data;
    clip->sampleCount = dataBytes / 2;
    return true;
}

} // namespace standin
