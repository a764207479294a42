// The stand-in's one-voice mixer: parsed WAVE clips, the voice that plays them and its render
// function, shared by the SDL2 host's audio callback and the headless host's heard-sound replay.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin {

// The one format the mixer plays, which is also what the game's recordings are: PCM, mono,
// 16 bits, 22,050 samples per second.
constexpr int soundRate = 22050;

// Mono 16-bit little-endian samples, not owned: they point into embedded resource bytes, a test
// WAVE kept until ResetSound, or the built-in default sound, all of which outlive any voice.
struct SoundClip {
    const unsigned char* samples = nullptr;
    size_t sampleCount = 0;
};

// Called by PlaySoundA on a found WAVE resource. Fills clip with the first data chunk when the
// file is a RIFF WAVE in the mixer's format; false when it is malformed or in another format.
// Never reads outside bytes[0, size).
bool ParseWave(const unsigned char* bytes, size_t size, SoundClip* clip);

// Called by PlaySoundA for a sound it cannot play: a short enveloped beep.
const SoundClip& DefaultSound();

// What a PlaySoundA call does, on the stand-in and on Windows alike: a call without a sound stops
// the one playing; a sound found and playable plays, looped when asked; one that cannot be played
// is the default sound instead, once (a beep repeating every 150 ms for the rest of play would
// drown the game rather than point at the missing sound), or nothing when the caller said
// SND_NODEFAULT. played is PlaySoundA's result: false for a sound not found.
struct SoundToPlay {
    const SoundClip* clip = nullptr; // nullptr: stop, and play nothing
    bool loop = false;
    bool played = true;
};
// Called by each platform's PlaySoundA once it has looked for the sound: found is its clip, or
// nullptr when it is missing or cannot be played.
SoundToPlay ChooseSound(bool soundGiven, const SoundClip* found, bool loopAsked, bool noDefault);

// A sound that is cut, or replaced by another, fades out over this many samples (5 ms) first:
// stopping a loud sound from one sample to the next would click.
constexpr size_t fadeSamples = 5 * soundRate / 1000;

struct Voice {
    SoundClip clip;
    size_t position = 0;
    bool loop = false;
    bool playing = false;
    size_t fadeLeft = 0; // samples left of the playing clip's fade-out; 0: not fading
    // What starts once the fade-out ends.
    SoundClip next;
    bool nextLoop = false;
    bool nextWaiting = false;
};

// Called by each host's output when PlaySoundA starts a sound: the new clip replaces whatever the
// voice was playing, from its first sample. A sound still playing fades out first, so the new one
// begins fadeSamples later; a later start during the fade only changes what follows it.
void StartVoice(Voice* voice, const SoundClip& clip, bool loop);
// Called by each host's output when PlaySoundA stops the sound: it fades out, then silence.
void StopVoice(Voice* voice);
// Called by the SDL2 audio callback and the heard-sound replay: the next count samples. A looped
// clip wraps sample-exactly; after a once-only clip ends the rest is silence. Rendering in pieces
// gives the same samples as rendering at once.
void RenderVoice(Voice* voice, int16_t* out, size_t count);

// The level a host's sound output plays at: turned down to silence for the sound key and while
// the program stands still, and up again, a step a sample over fadeSamples, so that neither
// clicks. The voice renders on meanwhile, so the music keeps its place.
struct OutputLevel {
    size_t gain = fadeSamples; // 0 (silent) to fadeSamples (full)
};
// Called by each host's output on every block of samples it has rendered, with whether the
// output is to be quiet: scales the samples as the level moves towards where it is turned.
// Returns whether the level was at silence at the block's end.
bool ApplyOutputLevel(OutputLevel* level, bool quiet, int16_t* samples, size_t count);

} // namespace standin
