// The headless host's audio output: records each sound started or stopped against the virtual
// clock, and mixes the recording into the WAVE of what would have been heard.
#include "platform/headless/host_headless.h"
#include "platform/headless/output_file.h"
#include "platform/host.h"
#include "platform/sound/sound_mixer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

struct HeardCall {
    DWORD ms;
    bool starts;
    standin::SoundClip clip;
    bool loop;
};

std::vector<HeardCall> heardCalls;

uint64_t SampleAtMs(DWORD ms) {
    return static_cast<uint64_t>(ms) * standin::soundRate / 1000;
}

void PutLe16(unsigned char* p, uint16_t value) {
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>(value >> 8);
}

void PutLe32(unsigned char* p, uint32_t value) {
    PutLe16(p, static_cast<uint16_t>(value & 0xFFFF));
    PutLe16(p + 2, static_cast<uint16_t>(value >> 16));
}

// Renders count samples of the voice and appends them to file. An hour's sound takes a second or
// so: a signal is honoured between blocks.
void WriteSamples(FILE* file, standin::Voice* voice, uint64_t count) {
    std::array<int16_t, 4096> samples;
    std::array<unsigned char, 2 * samples.size()> bytes;
    while (count > 0) {
        headless::HonourStopSignal();
        size_t run = count < samples.size() ? static_cast<size_t>(count) : samples.size();
        standin::RenderVoice(voice, samples.data(), run);
        for (size_t i = 0; i < run; ++i) {
            PutLe16(&bytes[2 * i], static_cast<uint16_t>(samples[i]));
        }
        fwrite(bytes.data(), 1, 2 * run, file);
        count -= run;
    }
}

} // namespace

void HostPlaySound(const standin::SoundClip* clip, bool loop) {
    HeardCall call{headless::Now(), clip != nullptr, {}, loop};
    if (clip != nullptr) {
        call.clip = *clip;
    }
    heardCalls.push_back(call);
}

// vod-headless writes what was heard after the run, from the calls recorded: nothing to close.
void HostCloseSound() {}

void HostResetSound() {
    heardCalls.clear();
}

namespace headless {

bool WriteHeardSound(const std::string& path, DWORD endMs, std::string* error) {
    using standin::soundRate;
    static_assert(2 * (uint64_t{maxHeardMs} * soundRate / 1000) <= 0xFFFFFFFFull - 36,
                  "maxHeardMs must fit in a WAVE file");
    if (endMs > maxHeardMs) {
        *error = "a WAVE file holds at most " + std::to_string(maxHeardMs) + " ms";
        return false;
    }
    const uint64_t total = SampleAtMs(endMs);
    const uint64_t dataBytes = 2 * total;
    OutputFile output;
    if (!OpenOutputFile(path, &output, error)) {
        return false;
    }
    FILE* file = output.file;

    // The canonical 44-byte header: RIFF, a 16-byte PCM format chunk, then the data chunk.
    std::array<unsigned char, 44> header{};
    std::copy_n("RIFF", 4, header.begin());
    PutLe32(&header[4], static_cast<uint32_t>(36 + dataBytes));
    std::copy_n("WAVEfmt ", 8, header.begin() + 8);
    PutLe32(&header[16], 16);
    PutLe16(&header[20], 1);
    PutLe16(&header[22], 1);
    PutLe32(&header[24], soundRate);
    PutLe32(&header[28], 2 * soundRate);
    PutLe16(&header[32], 2);
    PutLe16(&header[34], 16);
    std::copy_n("data", 4, header.begin() + 36);
    PutLe32(&header[40], static_cast<uint32_t>(dataBytes));
    fwrite(header.data(), 1, header.size(), file);

    // Replays the calls in the order they were made. A call stamped earlier than the one before
    // it (a test that set the clock back) takes effect where the replay already is. A failed
    // write is kept by the file and reported when it is closed.
    standin::Voice voice;
    uint64_t position = 0;
    for (const HeardCall& call : heardCalls) {
        uint64_t at = SampleAtMs(call.ms);
        if (output.firstError != 0 || at >= total) {
            break;
        }
        if (at > position) {
            WriteSamples(file, &voice, at - position);
            position = at;
        }
        if (call.starts) {
            StartVoice(&voice, call.clip, call.loop);
        } else {
            StopVoice(&voice);
        }
    }
    if (output.firstError == 0) {
        WriteSamples(file, &voice, total - position);
    }
    return CloseOutputFile(&output, error);
}

} // namespace headless
