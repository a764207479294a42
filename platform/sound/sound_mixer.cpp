// The stand-in's one-voice mixer and the built-in default sound.
#include "platform/sound/sound_mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace standin {

namespace {

int16_t SampleAt(const unsigned char* samples, size_t index) {
    return static_cast<int16_t>(
        static_cast<uint16_t>(samples[2 * index] | samples[2 * index + 1] << 8));
}

// 150 ms of an 880 Hz tone: a 5 ms rise so it starts without a click, then a quadratic fall to
// zero at the last sample so it ends without one.
constexpr size_t beepSamples = 150 * soundRate / 1000;

std::array<unsigned char, 2 * beepSamples> MakeBeep() {
    std::array<unsigned char, 2 * beepSamples> bytes{};
    constexpr double pi = 3.14159265358979323846;
    constexpr double rise = 0.005 * soundRate;
    for (size_t i = 0; i < beepSamples; ++i) {
        double t = static_cast<double>(i);
        double envelope = t < rise ? t / rise : 1.0;
        double remaining = 1.0 - t / (beepSamples - 1);
        envelope *= remaining * remaining;
        double value = 9000.0 * envelope * std::sin(2.0 * pi * 880.0 * t / soundRate);
        auto sample = static_cast<uint16_t>(static_cast<int16_t>(std::lround(value)));
        bytes[2 * i] = static_cast<unsigned char>(sample & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(sample >> 8);
    }
    return bytes;
}

} // namespace

const SoundClip& DefaultSound() {
    static const std::array<unsigned char, 2 * beepSamples> beep = MakeBeep();
    static const SoundClip clip{beep.data(), beepSamples};
    return clip;
}

void StartVoice(Voice* voice, const SoundClip& clip, bool loop) {
    voice->clip = clip;
    voice->position = 0;
    voice->loop = loop;
    // An empty clip has nothing to loop over; it would otherwise spin in RenderVoice.
    voice->playing = clip.samples != nullptr && clip.sampleCount > 0;
}

void StopVoice(Voice* voice) {
    voice->playing = false;
}

void RenderVoice(Voice* voice, int16_t* out, size_t count) {
    size_t done = 0;
    while (done < count && voice->playing) {
        size_t run = std::min(voice->clip.sampleCount - voice->position, count - done);
        for (size_t i = 0; i < run; ++i) {
            out[done + i] = SampleAt(voice->clip.samples, voice->position + i);
        }
        done += run;
        voice->position += run;
        if (voice->position == voice->clip.sampleCount) {
            voice->position = 0;
            voice->playing = voice->loop;
        }
    }
    std::fill(out + done, out + count, int16_t{0});
}

} // namespace standin
