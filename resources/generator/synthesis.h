// The synthesiser behind vod's music and jingles: tracks, pitched voices and drums, and the
// mastering that turns a mix into 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synthesis {

constexpr int sampleRate = 22050;

// A mono mix being rendered. A looping track is circular: whatever runs past its end (a note's
// tail, an echo) continues at its start, so the loop has no seam.
struct Track {
    std::vector<double> samples;
    bool circular = false;

    Track(long length, bool loops) : samples(static_cast<size_t>(length), 0.0), circular(loops) {}
    long Length() const { return static_cast<long>(samples.size()); }
    void Add(long index, double value);
    void Mix(const Track& other, double gain);
};

// One sine component of a pitched voice.
struct Partial {
    double ratio;        // of the note's frequency
    double level;        // relative amplitude
    double decaySeconds; // time constant of its own decay; 0 for none
    double extraAttack;  // seconds added to the voice's attack (brass: upper partials speak late)
};

// A pitched voice built from partials, with an attack-decay-sustain-release envelope and a
// delayed vibrato.
struct Instrument {
    std::vector<Partial> partials;
    double attack = 0.005; // seconds, linear rise
    double decay = 0.2;    // time constant towards the sustain level
    double sustain = 0.7;
    double release = 0.05; // seconds, eased to silence after the gate closes
    double vibratoSemitones = 0.0;
    double vibratoRate = 5.5;
    double vibratoDelay = 0.2;
    double glideSemitones = 0.0; // pitch drift over the held note (a sagging last note)
};

// The voices below are called by the scores in music.cpp, each adding one note or hit.

// Renders one note: starts at sample `start`, held for `gate` samples, then released.
void PlayNote(Track& track, const Instrument& instrument, long start, long gate, double midiNote,
              double velocity);

// A two-operator FM bell or glockenspiel: bright strike whose brightness and level decay.
void PlayBell(Track& track, long start, double midiNote, double velocity, double decaySeconds);

void PlayKick(Track& track, long start, double velocity);
void PlaySnare(Track& track, long start, double velocity);
void PlayHiHat(Track& track, long start, double velocity, bool open);
void PlayCrash(Track& track, long start, double velocity);
// A tuned drum (timpani, tom) with a slight downward pitch bend.
void PlayTimpani(Track& track, long start, double midiNote, double velocity);

// A feedback echo, rendered circularly for looping tracks.
void AddEcho(Track& track, long delay, double feedback, double wet);

// Called by vod_make_resources and the browser's sound maker on each finished score.
// Removes DC, fades one-shot sounds in and out at their very ends, and scales the peak to
// -3 dBFS (relative to 32768) before rounding to 16 bits.
std::vector<int16_t> Master(const Track& mix);

} // namespace synthesis
