// The synthesiser's voices, drums, echo and mastering. Only plain arithmetic and the portable
// sine and exponential are used, so the output does not depend on the machine.
#include "resources/generator/synthesis.h"

#include "resources/generator/portable_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace synthesis {

using portable::Exp;
using portable::Noise;
using portable::Sin2Pi;

namespace {

long Samples(double seconds) {
    return std::lround(seconds * sampleRate);
}

// Per-sample factor of an exponential decay with the given time constant.
double DecayFactor(double seconds) {
    // After the given time the level is 1/e, about 0.37, not silence. Zero or less means no decay
    // at all, which is how a partial with decaySeconds 0.0 holds its level.
    return seconds > 0.0 ? Exp(-1.0 / (seconds * sampleRate)) : 1.0;
}

// Fades the last few milliseconds of a fixed-length event to silence, so cutting it off there
// does not click.
double TailWindow(long i, long total) {
    // The last sample has left == 0 and so a weight of exactly zero; samples at least `fade`
    // before it are untouched.
    const long fade = Samples(0.01);
    long left = total - 1 - i;
    return left >= fade ? 1.0 : static_cast<double>(left) / fade;
}

// An attack of zero samples returns 1.0 before the division is reached.
double AttackRamp(long i, long attack) {
    return i >= attack ? 1.0 : static_cast<double>(i) / attack;
}

// Each drum hit gets its own noise, so repeated hits are not identical copies.
unsigned NoiseSeed(long start, unsigned salt) {
    // Depends only on position and salt, so a regenerated score gets the same noise. The
    // multiplier is odd, so the wrapping product still gives different 32-bit starts different
    // seeds; the salt separates drums struck on the same sample.
    return static_cast<unsigned>(start) * 2654435761u ^ salt;
}

// One-pole low-pass; the high-pass is the input minus it.
struct OnePole {
    double coefficient;
    double state = 0.0;
    explicit OnePole(double cutoff)
        : coefficient(1.0 - Exp(-2.0 * portable::pi * cutoff / sampleRate)) {}
    // Every call advances the state, and HighPass calls LowPass, so a filter must be fed through
    // just one of the two, once per sample and in order.
    double LowPass(double x) { return state += coefficient * (x - state); }
    double HighPass(double x) { return x - LowPass(x); }
};

} // namespace

// On a circular track an event that runs past the end wraps to the start, which lets a note ring
// across the loop's seam. On a plain track whatever falls outside is dropped, so callers need not
// clip their tails.
void Track::Add(long index, double value) {
    long length = Length();
    if (circular) {
        index %= length;
        if (index < 0) {
            index += length;
        }
    } else if (index < 0 || index >= length) {
        return;
    }
    samples[static_cast<size_t>(index)] += value;
}

void Track::Mix(const Track& other, double gain) {
    for (long i = 0; i < other.Length(); ++i) {
        Add(i, other.samples[static_cast<size_t>(i)] * gain);
    }
}

// Adds the note on top of what the track already holds. It sounds for gate + release samples, so
// it may overlap the next note by its release.
void PlayNote(Track& track, const Instrument& instrument, long start, long gate, double midiNote,
              double velocity) {
    const double frequency = portable::NoteFrequency(midiNote);
    // At least one sample each, so that the release division below cannot be by zero.
    const long attack = std::max(1L, Samples(instrument.attack));
    const long release = std::max(1L, Samples(instrument.release));
    const long total = gate + release;

    struct Voice {
        double ratio;
        double level;
        double decayFactor;
        double decayed = 1.0;
        double phase = 0.0;
        long attack;
    };
    std::vector<Voice> voices;
    for (const Partial& partial : instrument.partials) {
        // Partials that vibrato could push past the Nyquist limit would alias.
        if (partial.ratio * frequency * 1.03 >= 0.5 * sampleRate) {
            // The 3% margin covers an upward bend of about half a semitone. For example, note 108
            // is about 4186 Hz, so its third partial at 12558 Hz is dropped at a 22,050 Hz rate,
            // where the limit is 11025 Hz.
            continue;
        }
        // The extra attack lengthens this partial's own ramp, which multiplies the note's common
        // envelope, so such a partial reaches full strength later than the others.
        voices.push_back({partial.ratio, partial.level, DecayFactor(partial.decaySeconds), 1.0, 0.0,
                          attack + Samples(partial.extraAttack)});
    }

    const double envelopeFactor = DecayFactor(instrument.decay);
    double decayed = 1.0;
    double gateLevel = 0.0;
    for (long i = 0; i < total; ++i) {
        double envelope;
        if (i < attack) {
            envelope = static_cast<double>(i) / attack;
        } else {
            // Falls from 1 towards the sustain level. `decayed` starts shrinking only once the
            // attack is over, so the two sections meet at 1.
            envelope = instrument.sustain + (1.0 - instrument.sustain) * decayed;
            decayed *= envelopeFactor;
        }
        // Must be read before the release overwrites `envelope`. The release then starts from
        // whatever level was reached, even in mid-attack, without a jump: with sustain 0.6 and
        // decayed 0.5 that is 0.8, and halfway through the release 0.8 * 0.25 = 0.2.
        if (i == gate) {
            gateLevel = envelope;
        }
        if (i >= gate) {
            double remaining = 1.0 - static_cast<double>(i - gate) / release;
            envelope = gateLevel * remaining * remaining;
        }

        const double seconds = static_cast<double>(i) / sampleRate;
        double bend = 0.0;
        if (instrument.vibratoSemitones != 0.0 && seconds > instrument.vibratoDelay) {
            // Depth grows over 0.15 s and the sine starts at zero when the delay ends, so the
            // pitch does not step as vibrato sets in.
            double depth = std::min(1.0, (seconds - instrument.vibratoDelay) / 0.15);
            bend += instrument.vibratoSemitones * depth *
                    Sin2Pi(instrument.vibratoRate * (seconds - instrument.vibratoDelay));
        }
        if (instrument.glideSemitones != 0.0) {
            // The glide is spread over gate and release together, so the full bend is approached
            // only as the note fades out.
            bend += instrument.glideSemitones * std::min(1.0, static_cast<double>(i) / total);
        }
        // Cycles per sample for the fundamental, with the bend turned from semitones into a
        // frequency ratio.
        const double step = frequency * portable::Pow2(bend / 12.0) / sampleRate;

        double sum = 0.0;
        for (Voice& voice : voices) {
            sum += voice.level * voice.decayed * AttackRamp(i, voice.attack) * Sin2Pi(voice.phase);
            voice.decayed *= voice.decayFactor;
            // Phase is accumulated rather than computed from i, because the step changes with the
            // bend and a product would make the wave jump. Applying the ratio before the wrap
            // keeps non-integer partials such as 1.003 continuous too.
            voice.phase += voice.ratio * step;
            voice.phase -= std::floor(voice.phase);
        }
        track.Add(start + i, sum * envelope * velocity);
    }
}

void PlayBell(Track& track, long start, double midiNote, double velocity, double decaySeconds) {
    const double frequency = portable::NoteFrequency(midiNote);
    // Four time constants leave about 2% of the level, which TailWindow then takes to zero.
    const long total = Samples(decaySeconds * 4.0);
    const long attack = Samples(0.002);
    const double levelFactor = DecayFactor(decaySeconds);
    const double brightnessFactor = DecayFactor(decaySeconds * 0.3);
    double level = 1.0;
    double brightness = 1.0;
    double carrier = 0.0;
    double modulator = 0.0;
    for (long i = 0; i < total; ++i) {
        // Frequency modulation depth: 1.85 at the strike, sinking towards 0.25. Brightness decays
        // in 0.3 of the level's time, so the tone turns purer well before it fades.
        double index = 0.25 + 1.6 * brightness;
        // The index is in radians while Sin2Pi counts turns, hence the division by 2 pi.
        double value = Sin2Pi(carrier + index / (2.0 * portable::pi) * Sin2Pi(modulator));
        track.Add(start + i,
                  value * level * AttackRamp(i, attack) * TailWindow(i, total) * velocity);
        level *= levelFactor;
        brightness *= brightnessFactor;
        carrier += frequency / sampleRate;
        carrier -= std::floor(carrier);
        // A modulator at twice the carrier puts the sidebands on odd multiples of the note's
        // frequency.
        modulator += 2.0 * frequency / sampleRate;
        modulator -= std::floor(modulator);
    }
}

void PlayKick(Track& track, long start, double velocity) {
    const long total = Samples(0.4);
    const long attack = Samples(0.0015);
    const double bodyFactor = DecayFactor(0.16);
    const double sweepFactor = DecayFactor(0.03);
    const double clickFactor = DecayFactor(0.004);
    Noise noise(NoiseSeed(start, 0x6b69636bu));
    OnePole clickFilter(3000.0);
    double body = 1.0;
    double sweep = 1.0;
    double click = 1.0;
    double phase = 0.0;
    for (long i = 0; i < total; ++i) {
        double value = Sin2Pi(phase) * body + 0.25 * click * clickFilter.LowPass(noise.Next());
        track.Add(start + i, value * AttackRamp(i, attack) * TailWindow(i, total) * velocity);
        // The pitch drops from 156 Hz at the strike towards 46 Hz with a 30 ms time constant.
        // Accumulating the phase keeps the sweep smooth.
        phase += (46.0 + 110.0 * sweep) / sampleRate;
        phase -= std::floor(phase);
        body *= bodyFactor;
        sweep *= sweepFactor;
        click *= clickFactor;
    }
}

void PlaySnare(Track& track, long start, double velocity) {
    const long total = Samples(0.3);
    const long attack = Samples(0.001);
    const double toneFactor = DecayFactor(0.045);
    const double noiseFactor = DecayFactor(0.075);
    Noise noise(NoiseSeed(start, 0x736e6172u));
    OnePole lowCut(900.0);
    OnePole highCut(7000.0);
    double tone = 1.0;
    double hiss = 1.0;
    double phase = 0.0;
    for (long i = 0; i < total; ++i) {
        // Cutting below 900 Hz and then above 7000 Hz leaves a band of noise. It outlasts the 185
        // Hz tone, whose time constant is 45 ms against 75 ms.
        double filtered = highCut.LowPass(lowCut.HighPass(noise.Next()));
        double value = 0.55 * tone * Sin2Pi(phase) + 1.3 * hiss * filtered;
        track.Add(start + i, value * AttackRamp(i, attack) * TailWindow(i, total) * velocity);
        phase += 185.0 / sampleRate;
        phase -= std::floor(phase);
        tone *= toneFactor;
        hiss *= noiseFactor;
    }
}

void PlayHiHat(Track& track, long start, double velocity, bool open) {
    const long total = Samples(open ? 0.6 : 0.12);
    const long attack = Samples(0.0007);
    const double factor = DecayFactor(open ? 0.14 : 0.022);
    // Open and closed hats use different salts, so their noise differs even at the same start.
    Noise noise(NoiseSeed(start, open ? 0x6f686174u : 0x63686174u));
    OnePole first(6500.0);
    OnePole second(6500.0);
    double level = 1.0;
    for (long i = 0; i < total; ++i) {
        // Two filters in series give a steeper cut than one; each needs its own state.
        double value = second.HighPass(first.HighPass(noise.Next()));
        track.Add(start + i,
                  value * level * AttackRamp(i, attack) * TailWindow(i, total) * velocity);
        level *= factor;
    }
}

void PlayCrash(Track& track, long start, double velocity) {
    // Four times the 0.55 s decay constant, so little is left for the tail window to fade.
    const long total = Samples(2.2);
    const long attack = Samples(0.002);
    const double factor = DecayFactor(0.55);
    Noise noise(NoiseSeed(start, 0x63726173u));
    OnePole first(3800.0);
    OnePole second(3800.0);
    double level = 1.0;
    for (long i = 0; i < total; ++i) {
        double value = second.HighPass(first.HighPass(noise.Next()));
        track.Add(start + i,
                  value * level * AttackRamp(i, attack) * TailWindow(i, total) * velocity);
        level *= factor;
    }
}

void PlayTimpani(Track& track, long start, double midiNote, double velocity) {
    const double frequency = portable::NoteFrequency(midiNote);
    const long total = Samples(2.0);
    const long attack = Samples(0.002);
    const double bodyFactor = DecayFactor(0.45);
    // The overtones die away faster than the fundamental, and the filtered strike noise is gone
    // within a few hundredths of a second.
    const double upperFactor = DecayFactor(0.18);
    const double bendFactor = DecayFactor(0.08);
    const double strikeFactor = DecayFactor(0.01);
    Noise noise(NoiseSeed(start, 0x74696d70u));
    OnePole strikeFilter(1200.0);
    double body = 1.0;
    double upper = 1.0;
    double bend = 1.0;
    double strike = 1.0;
    double phase = 0.0;
    for (long i = 0; i < total; ++i) {
        double value = body * Sin2Pi(phase) + 0.35 * upper * Sin2Pi(1.5 * phase) +
                       0.2 * upper * Sin2Pi(2.0 * phase) +
                       0.3 * strike * strikeFilter.LowPass(noise.Next());
        track.Add(start + i, value * AttackRamp(i, attack) * TailWindow(i, total) * velocity);
        // Starts 4% sharp and settles on the note as `bend` decays.
        phase += frequency * (1.0 + 0.04 * bend) / sampleRate;
        phase -= std::floor(phase);
        body *= bodyFactor;
        upper *= upperFactor;
        bend *= bendFactor;
        strike *= strikeFactor;
    }
}

void AddEcho(Track& track, long delay, double feedback, double wet) {
    const long length = track.Length();
    // Kept apart from the track until the end, so the dry signal being read does not already
    // contain echoes.
    std::vector<double> echo(static_cast<size_t>(length), 0.0);
    // Around a loop the echo of the end lands at the start; a few passes settle it.
    const int passes = track.circular ? 3 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (long i = 0; i < length; ++i) {
            long from = i - delay;
            if (from < 0) {
                if (!track.circular) {
                    continue;
                }
                // One added length is enough only while the delay is no longer than the track. In
                // the first pass these wrapped entries are still zero; later passes find the
                // values the previous one left there.
                from += length;
            }
            // Reading the echo back makes the repeats: with wet 0.28 and feedback 0.3 they come at
            // 0.28, 0.084 and 0.0252. Going upwards matters, since echo[from] must be done before
            // echo[i] uses it.
            echo[static_cast<size_t>(i)] = wet * track.samples[static_cast<size_t>(from)] +
                                           feedback * echo[static_cast<size_t>(from)];
        }
    }
    for (long i = 0; i < length; ++i) {
        track.samples[static_cast<size_t>(i)] += echo[static_cast<size_t>(i)];
    }
}

std::vector<int16_t> Master(const Track& mix) {
    std::vector<double> samples = mix.samples;
    const size_t length = samples.size();
    // No fades on a loop: they would cut a gap at the seam on every repeat.
    if (mix.circular) {
        // Around a loop the mean is the DC; subtracting it keeps the seam intact.
        double sum = 0.0;
        for (double sample : samples) {
            sum += sample;
        }
        const double mean = sum / static_cast<double>(length);
        for (double& sample : samples) {
            sample -= mean;
        }
    } else {
        // A gentle DC blocker (about 18 Hz), then fades that guarantee silence at both ends.
        double previousIn = 0.0;
        double previousOut = 0.0;
        for (double& sample : samples) {
            // A constant input of 1 gives 1, 0.995, 0.990 and so on towards zero. The input must
            // be saved before `sample` is overwritten, as the next step needs the unfiltered
            // value.
            double out = sample - previousIn + 0.995 * previousOut;
            previousIn = sample;
            previousOut = out;
            sample = out;
        }
        const size_t fadeIn = static_cast<size_t>(Samples(0.002));
        const size_t fadeOut = static_cast<size_t>(Samples(0.03));
        // Both fades stop at the track's length, so a very short or empty track is not overrun.
        // The outermost samples are multiplied by zero.
        for (size_t i = 0; i < fadeIn && i < length; ++i) {
            samples[i] *= static_cast<double>(i) / fadeIn;
        }
        for (size_t i = 0; i < fadeOut && i < length; ++i) {
            samples[length - 1 - i] *= static_cast<double>(i) / fadeOut;
        }
    }

    double peak = 0.0;
    for (double sample : samples) {
        peak = std::max(peak, std::fabs(sample));
    }
    // -3 dBFS: 10^(-3/20) of full scale.
    const double target = 0.70794578438413791 * 32768.0;
    // Scaling comes after DC removal and fades because those change the peak. The loudest sample
    // lands near 23198, within int16_t range; a silent mix gets scale 0 instead of a division by
    // zero.
    const double scale = peak > 0.0 ? target / peak : 0.0;
    std::vector<int16_t> out(length);
    for (size_t i = 0; i < length; ++i) {
        out[i] = static_cast<int16_t>(std::lround(samples[i] * scale));
    }
    return out;
}

} // namespace synthesis
