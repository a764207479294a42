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

SoundToPlay ChooseSound(bool soundGiven, const SoundClip* found, bool loopAsked, bool noDefault) {
    if (!soundGiven) {
        return SoundToPlay{nullptr, false, true};
    }
    if (found != nullptr) {
        return SoundToPlay{found, loopAsked, true};
    }
    return SoundToPlay{noDefault ? nullptr : &DefaultSound(), false, false};
}

const SoundClip& DefaultSound() {
    static const std::array<unsigned char, 2 * beepSamples> beep = MakeBeep();
    static const SoundClip clip{beep.data(), beepSamples};
    return clip;
}

namespace {

void Begin(Voice* voice, const SoundClip& clip, bool loop) {
    voice->clip = clip;
    voice->position = 0;
    voice->loop = loop;
    // An empty clip has nothing to loop over; it would otherwise spin in RenderVoice.
    voice->playing = clip.samples != nullptr && clip.sampleCount > 0;
}

// The playing clip's next sample, moving on; the clip must be playing.
int16_t TakeSample(Voice* voice) {
    int16_t sample = SampleAt(voice->clip.samples, voice->position);
    if (++voice->position == voice->clip.sampleCount) {
        voice->position = 0;
        voice->playing = voice->loop;
    }
    return sample;
}

// Ends a fade-out: the clip is done with, and what was asked for meanwhile starts.
void EndFade(Voice* voice) {
    voice->fadeLeft = 0;
    voice->playing = false;
    if (voice->nextWaiting) {
        voice->nextWaiting = false;
        Begin(voice, voice->next, voice->nextLoop);
    }
}

} // namespace

void StartVoice(Voice* voice, const SoundClip& clip, bool loop) {
    if (!voice->playing && voice->fadeLeft == 0) {
        Begin(voice, clip, loop);
        return;
    }
    if (voice->fadeLeft == 0) {
        voice->fadeLeft = fadeSamples;
    }
    voice->next = clip;
    voice->nextLoop = loop;
    voice->nextWaiting = true;
}

void StopVoice(Voice* voice) {
    voice->nextWaiting = false;
    if (voice->playing && voice->fadeLeft == 0) {
        voice->fadeLeft = fadeSamples;
    }
}

void RenderVoice(Voice* voice, int16_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        if (voice->fadeLeft > 0) {
            if (!voice->playing) {
                // A once-only clip that ended during its fade: nothing is left to fade.
                EndFade(voice);
                continue;
            }
            // A straight ramp from full level down to 1/fadeSamples, in integers so that
            // every host renders the same samples.
            int32_t sample = TakeSample(voice);
            out[done++] = static_cast<int16_t>(sample * static_cast<int32_t>(voice->fadeLeft) /
                                               static_cast<int32_t>(fadeSamples));
            if (--voice->fadeLeft == 0) {
                EndFade(voice);
            }
            continue;
        }
        if (!voice->playing) {
            break;
        }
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

bool ApplyOutputLevel(OutputLevel* level, bool quiet, int16_t* samples, size_t count) {
    size_t target = quiet ? 0 : fadeSamples;
    if (level->gain == fadeSamples && target == fadeSamples) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (level->gain < target) {
            ++level->gain;
        } else if (level->gain > target) {
            --level->gain;
        }
        samples[i] = static_cast<int16_t>(samples[i] * static_cast<long>(level->gain) /
                                          static_cast<long>(fadeSamples));
    }
    return level->gain == 0;
}

} // namespace standin
