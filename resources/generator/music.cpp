// The scores: a lively 12-bar loop in C major at about 129 beats per minute (lead, bass, offbeat
// chord stabs, drums, and bells in the last phrase), a rising brass fanfare for a win, and a
// slow falling phrase in A minor for a loss. Each jingle is over before its end screen ends the
// program (about 3.9 s for the win, 2.9 s for the loss) and fills the rest of its length with a
// soft tail, so that the cut is never heard.
#include "resources/generator/music.h"

#include <cmath>
#include <cstdlib>

namespace music {

using namespace synthesis;

namespace {

// ---- The play music ----------------------------------------------------------------------------

constexpr int bars = 12;
constexpr int stepsPerBar = 16; // sixteenth notes
constexpr int loopSteps = bars * stepsPerBar;

// Where a sixteenth step starts. The loop's length is not a multiple of the step count, so steps
// are spread over it to the nearest sample and the loop still closes exactly.
long StepStart(long step) {
    return (step * playMusicSamples + loopSteps / 2) / loopSteps;
}

long StepSpan(long step, long steps) {
    return StepStart(step + steps) - StepStart(step);
}

struct MelodyNote {
    int note;    // MIDI number, 0 for a rest
    int eighths; // length
};

// C5 = 72. Three phrases of four bars; the last ends on the dominant and leads into the first.
const MelodyNote melody[] = {
    // C               G                     Am                      F
    {79, 1},
    {76, 1},
    {79, 1},
    {84, 2},
    {83, 1},
    {84, 1},
    {86, 1},
    {83, 2},
    {79, 2},
    {74, 1},
    {79, 1},
    {83, 1},
    {86, 1},
    {84, 3},
    {83, 1},
    {81, 1},
    {76, 1},
    {81, 2},
    {81, 1},
    {79, 1},
    {77, 1},
    {81, 1},
    {79, 4},
    // C               G                     F                       G
    {79, 1},
    {76, 1},
    {79, 1},
    {84, 2},
    {86, 1},
    {88, 2},
    {86, 2},
    {83, 1},
    {79, 1},
    {83, 2},
    {86, 2},
    {84, 1},
    {81, 1},
    {77, 1},
    {81, 1},
    {84, 2},
    {81, 2},
    {83, 3},
    {81, 1},
    {79, 1},
    {77, 1},
    {74, 2},
    // Am              F                     C                       G
    {88, 2},
    {86, 1},
    {84, 1},
    {83, 1},
    {84, 1},
    {81, 2},
    {77, 1},
    {81, 1},
    {84, 1},
    {81, 1},
    {84, 1},
    {86, 1},
    {84, 2},
    {88, 3},
    {86, 1},
    {84, 1},
    {79, 1},
    {76, 2},
    {86, 1},
    {83, 1},
    {79, 1},
    {83, 1},
    {86, 2},
    {0, 2},
};

struct Chord {
    int bass;     // MIDI root for the bass line
    int tones[3]; // the stab's voicing around middle C
    int bells[4]; // the arpeggio of the last phrase
};

const Chord chordC = {48, {60, 64, 67}, {72, 76, 79, 84}};
const Chord chordG = {43, {59, 62, 67}, {71, 74, 79, 83}};
const Chord chordAm = {45, {60, 64, 69}, {69, 72, 76, 81}};
const Chord chordF = {41, {60, 65, 69}, {69, 72, 77, 81}};

const Chord* const progression[bars] = {&chordC, &chordG, &chordAm, &chordF, &chordC, &chordG,
                                        &chordF, &chordG, &chordAm, &chordF, &chordC, &chordG};

Instrument Lead() {
    Instrument lead;
    lead.partials = {{1, 1.0, 0.0, 0.0},   {2, 0.45, 0.9, 0.0},  {3, 0.35, 0.5, 0.0},
                     {4, 0.2, 0.35, 0.0},  {5, 0.15, 0.25, 0.0}, {6, 0.08, 0.2, 0.0},
                     {7, 0.07, 0.15, 0.0}, {8, 0.04, 0.12, 0.0}};
    lead.attack = 0.006;
    lead.decay = 0.3;
    lead.sustain = 0.6;
    lead.release = 0.08;
    lead.vibratoSemitones = 0.15;
    lead.vibratoRate = 5.5;
    lead.vibratoDelay = 0.18;
    return lead;
}

Instrument Bass() {
    Instrument bass;
    for (int k = 1; k <= 10; ++k) {
        bass.partials.push_back({static_cast<double>(k), 1.0 / k, k == 1 ? 0.0 : 0.4 / k, 0.0});
    }
    bass.attack = 0.004;
    bass.decay = 0.15;
    bass.sustain = 0.5;
    bass.release = 0.04;
    return bass;
}

Instrument Stab() {
    Instrument stab;
    stab.partials = {{1, 1.0, 0.0, 0.0},
                     {2, 0.5, 0.15, 0.0},
                     {3, 0.3, 0.1, 0.0},
                     {4, 0.15, 0.08, 0.0},
                     {6, 0.08, 0.05, 0.0}};
    stab.attack = 0.004;
    stab.decay = 0.08;
    stab.sustain = 0.4;
    stab.release = 0.05;
    return stab;
}

// Eighth-note bass figure, in semitones above the root.
const int bassFigure[8] = {0, 0, 12, 0, 7, 0, 12, 7};
// The last bar walks up from G to the C that starts the loop again.
const int walkUp[8] = {43, 55, 43, 55, 43, 43, 45, 47};

void AddDrums(Track& drums) {
    for (int bar = 0; bar < bars; ++bar) {
        const long barStep = static_cast<long>(bar) * stepsPerBar;
        const bool lastPhrase = bar >= 8;
        const bool fill = bar == bars - 1;
        for (int step = 0; step < stepsPerBar; ++step) {
            const long at = StepStart(barStep + step);
            if (step == 0 || step == 8 || (step == 10 && bar % 2 == 1) ||
                (step == 6 && lastPhrase)) {
                PlayKick(drums, at, step == 0 ? 1.0 : 0.85);
            }
            if (step == 4 || (step == 12 && !fill)) {
                PlaySnare(drums, at, 0.55);
            }
            if (step == 15 && bar % 4 == 1) {
                PlaySnare(drums, at, 0.15); // ghost note
            }
            if (fill && step >= 12) {
                PlaySnare(drums, at, 0.3 + 0.1 * (step - 12));
            }
            const bool openHat = step == 14 && bar % 4 == 3;
            if (openHat) {
                PlayHiHat(drums, at, 0.18, true);
            } else if (step % 2 == 0 || lastPhrase) {
                double accent = step % 4 == 2 ? 0.16 : (step % 2 == 0 ? 0.1 : 0.065);
                PlayHiHat(drums, at, accent, false);
            }
        }
        if (bar == 0 || bar == 8) {
            PlayCrash(drums, StepStart(barStep), 0.2);
        }
    }
}

// ---- Jingles
// -------------------------------------------------------------------------------------

long At(double seconds) {
    return std::lround(seconds * sampleRate);
}

Instrument Brass() {
    Instrument brass;
    for (int k = 1; k <= 12; ++k) {
        // Upper partials speak late and fade a little: the brass "blat".
        brass.partials.push_back(
            {static_cast<double>(k), 1.0 / k, k == 1 ? 0.0 : 1.2 / k, 0.004 * (k - 1)});
    }
    brass.attack = 0.012;
    brass.decay = 0.35;
    brass.sustain = 0.75;
    brass.release = 0.12;
    brass.vibratoSemitones = 0.12;
    brass.vibratoRate = 5.8;
    brass.vibratoDelay = 0.3;
    return brass;
}

Instrument Reed() {
    Instrument reed;
    reed.partials = {{1, 1.0, 0.0, 0.0},
                     {2, 0.12, 0.0, 0.0},
                     {3, 0.4, 0.0, 0.01},
                     {5, 0.18, 0.8, 0.02},
                     {7, 0.08, 0.5, 0.03}};
    reed.attack = 0.05;
    reed.decay = 0.4;
    reed.sustain = 0.8;
    reed.release = 0.18;
    reed.vibratoSemitones = 0.18;
    reed.vibratoRate = 4.5;
    reed.vibratoDelay = 0.25;
    return reed;
}

Instrument Pad() {
    Instrument pad;
    pad.partials = {
        {1, 1.0, 0.0, 0.0}, {2, 0.3, 0.0, 0.05}, {3, 0.12, 0.0, 0.1}, {1.003, 0.5, 0.0, 0.0}};
    pad.attack = 0.18;
    pad.decay = 0.6;
    pad.sustain = 0.8;
    pad.release = 0.45;
    return pad;
}

// Struck metal bars for the fanfare's sparkle: odd partials that die away faster than the
// fundamental. Built from partials, so those the top notes would put above the Nyquist
// frequency are dropped like any other voice's.
Instrument Glockenspiel() {
    Instrument glockenspiel;
    glockenspiel.partials = {{1, 1.0, 0.0, 0.0}, {3, 0.45, 0.1, 0.0}, {5, 0.15, 0.05, 0.0}};
    glockenspiel.attack = 0.002;
    glockenspiel.decay = 0.3;
    glockenspiel.sustain = 0.0;
    glockenspiel.release = 0.08;
    return glockenspiel;
}

} // namespace

Track ComposePlayMusic() {
    Track mix(playMusicSamples, true);

    Track lead(playMusicSamples, true);
    const Instrument leadVoice = Lead();
    long step = 0;
    for (const MelodyNote& note : melody) {
        const long steps = 2L * note.eighths;
        if (note.note != 0) {
            // Slightly detached: the gate closes a little before the next note.
            long gate = StepSpan(step, steps) - StepSpan(step, 1) / 3;
            PlayNote(lead, leadVoice, StepStart(step), gate, note.note, 0.33);
        }
        step += steps;
    }
    // The melody must fill the loop exactly, or it would drift against the bars.
    if (step != loopSteps) {
        std::abort();
    }
    AddEcho(lead, StepSpan(0, 3), 0.3, 0.28);
    mix.Mix(lead, 1.0);

    const Instrument bassVoice = Bass();
    const Instrument stabVoice = Stab();
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = *progression[bar];
        const long barStep = static_cast<long>(bar) * stepsPerBar;
        for (int eighth = 0; eighth < 8; ++eighth) {
            const long at = barStep + 2L * eighth;
            const int note = bar == bars - 1 ? walkUp[eighth] : chord.bass + bassFigure[eighth];
            PlayNote(mix, bassVoice, StepStart(at), StepSpan(at, 2) * 4 / 5, note,
                     eighth % 2 == 0 ? 0.45 : 0.38);
            // Chord stabs on the off-beats.
            if (eighth % 2 == 1) {
                for (int tone : chord.tones) {
                    PlayNote(mix, stabVoice, StepStart(at), StepSpan(at, 1), tone, 0.12);
                }
            }
        }
        if (bar >= 8) {
            for (int sixteenth = 0; sixteenth < stepsPerBar; ++sixteenth) {
                // Up and down the chord: 0 1 2 3 2 1 0 1 ...
                static const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
                int tone = chord.bells[pattern[sixteenth % 8]];
                PlayBell(mix, StepStart(barStep + sixteenth), tone + 12,
                         sixteenth % 4 == 0 ? 0.1 : 0.07, 0.25);
            }
        }
    }

    AddDrums(mix);
    return mix;
}

Track ComposeWinJingle() {
    Track mix(winJingleSamples, false);
    const Instrument brass = Brass();

    // The call: a triplet run up the C major chord, an answer, and the top C. The last chord
    // swells, then dies away in a long release, silent by about 3.5 s.
    struct Call {
        double start;
        double length;
        int notes[3]; // melody and two harmony voices below it (0: none)
    };
    const Call calls[] = {
        {0.00, 0.11, {67, 0, 0}},   {0.13, 0.11, {72, 0, 0}},   {0.26, 0.11, {76, 0, 0}},
        {0.39, 0.30, {79, 72, 64}}, {0.75, 0.11, {76, 72, 67}}, {0.88, 0.11, {79, 74, 71}},
    };
    for (const Call& call : calls) {
        for (int voice = 0; voice < 3; ++voice) {
            if (call.notes[voice] != 0) {
                PlayNote(mix, brass, At(call.start), At(call.length), call.notes[voice],
                         voice == 0 ? 0.3 : 0.17);
            }
        }
    }
    Instrument lastChord = brass;
    lastChord.decay = 0.9;
    lastChord.sustain = 0.35;
    lastChord.release = 0.9;
    const long lastStart = At(1.01);
    const long lastGate = At(1.6);
    PlayNote(mix, lastChord, lastStart, lastGate, 84, 0.3);
    PlayNote(mix, lastChord, lastStart, lastGate, 79, 0.17);
    PlayNote(mix, lastChord, lastStart, lastGate, 76, 0.17);
    PlayNote(mix, lastChord, lastStart, lastGate, 48, 0.25);
    PlayNote(mix, lastChord, lastStart, lastGate, 60, 0.15);

    PlayTimpani(mix, At(0.0), 43, 0.45);
    PlayTimpani(mix, At(0.39), 48, 0.5);
    // A snare roll swelling into the last chord.
    for (int hit = 0; hit < 12; ++hit) {
        PlaySnare(mix, At(0.5 + hit * 0.042), 0.08 + 0.025 * hit);
    }
    PlayTimpani(mix, At(1.01), 36, 0.7);
    PlayKick(mix, At(1.01), 0.6);
    PlayCrash(mix, At(1.01), 0.25);
    // Sparkle climbing above the held chord and back down.
    const Instrument glockenspiel = Glockenspiel();
    const int sparkle[] = {84, 88, 91, 96, 100, 103, 108, 103, 100, 96};
    for (int i = 0; i < 10; ++i) {
        PlayNote(mix, glockenspiel, At(1.05 + 0.085 * i), At(1.0), sparkle[i], 0.12 - 0.007 * i);
    }
    // The soft tail: one high C rung out over the fading chord.
    PlayNote(mix, glockenspiel, At(2.6), At(1.0), 96, 0.05);
    return mix;
}

Track ComposeLoseJingle() {
    Track mix(loseJingleSamples, false);
    const Instrument reed = Reed();
    const Instrument pad = Pad();

    // E D C B, then A held and sagging: each step a chord darker (Am G F E Am). The A minor
    // chord resolves at 1.68 s and has died away by about 2.8 s.
    struct Step {
        double start;
        double length;
        int melody;
        int bass;
        int chord[3];
    };
    const Step steps[] = {
        {0.00, 0.38, 76, 45, {57, 60, 64}},
        {0.42, 0.38, 74, 43, {55, 59, 62}},
        {0.84, 0.38, 72, 41, {53, 57, 60}},
        {1.26, 0.38, 71, 40, {52, 56, 59}},
    };
    for (const Step& step : steps) {
        PlayNote(mix, reed, At(step.start), At(step.length), step.melody, 0.32);
        PlayNote(mix, pad, At(step.start), At(step.length + 0.05), step.bass, 0.22);
        for (int tone : step.chord) {
            PlayNote(mix, pad, At(step.start), At(step.length + 0.05), tone, 0.07);
        }
    }
    Instrument sagging = reed;
    sagging.glideSemitones = -0.6;
    sagging.vibratoSemitones = 0.25;
    sagging.decay = 0.5;
    sagging.sustain = 0.45;
    sagging.release = 0.55;
    PlayNote(mix, sagging, At(1.68), At(0.55), 69, 0.34);
    Instrument fadingPad = pad;
    fadingPad.decay = 0.5;
    fadingPad.sustain = 0.4;
    fadingPad.release = 0.55;
    PlayNote(mix, fadingPad, At(1.68), At(0.5), 33, 0.26);
    PlayNote(mix, fadingPad, At(1.68), At(0.5), 45, 0.16);
    for (int tone : {57, 60, 64}) {
        PlayNote(mix, fadingPad, At(1.68), At(0.5), tone, 0.07);
    }
    PlayTimpani(mix, At(0.0), 45, 0.3);
    // The soft tail: a low bell struck with the last chord, ringing on quietly after it.
    PlayBell(mix, At(1.68), 57, 0.05, 0.6);
    return mix;
}

} // namespace music
