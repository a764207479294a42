// Sound: one voice, as the native mixer has: a new sound replaces the one playing, which first
// fades out over 5 ms, and the new one starts when the fade ends; a sound asked for during a
// fade only changes what follows it. Each voice has its own gain, which carries the fade; all go
// through the output's gain, which the sound's switch and standing still turn down and up.
export const sound = {
  context: null,
  output: null, // the output's gain
  quiet: false, // the output turned down: muted, or held
  held: false, // the audio clock stopped too, while the game stands still
  clips: new Map(), // clip address -> its samples and, once audio runs, its AudioBuffer
  voice: null,      // the last voice started: {source, gain, startsAt, fadeEnds, ended}
  pending: null,    // a looped sound asked for before audio could start

  // A clip of count samples at heap[index], looped when loop is 1, after fade seconds' fade of
  // what plays.
  play(heap, index, count, rate, loop, fade) {
    let clip = this.clips.get(index);
    if (clip === undefined) {
      const samples = new Float32Array(Math.max(count, 1));
      for (let i = 0; i < count; ++i) samples[i] = heap[index + i] / 32768;
      clip = { samples, rate, buffer: null };
      this.clips.set(index, clip);
    }
    if (this.context === null) {
      this.pending = loop ? clip : null;
      return;
    }
    this.startVoice(clip, loop, this.fadeOut(fade));
  },
  startVoice(clip, loop, at) {
    if (clip.buffer === null) {
      clip.buffer = this.context.createBuffer(1, clip.samples.length, clip.rate);
      clip.buffer.copyToChannel(clip.samples, 0);
    }
    const source = this.context.createBufferSource();
    source.buffer = clip.buffer;
    source.loop = Boolean(loop); // the whole buffer, sample for sample
    const gain = this.context.createGain();
    source.connect(gain).connect(this.output);
    const voice = { source, gain, startsAt: at, fadeEnds: null, ended: false };
    source.onended = () => {
      voice.ended = true;
      gain.disconnect();
    };
    source.start(at);
    this.voice = voice;
  },
  // Fades the voice out from just ahead of now; returns when the next voice may start. The
  // audio thread renders up to a buffer ahead of currentTime, and a busy machine can hold this
  // thread between reading the clock and scheduling: a fade from currentTime itself can land in
  // the past and cut the voice at full level, a click. Twice the buffer ahead covers both.
  fadeOut(fade) {
    const now = this.context.currentTime;
    const voice = this.voice;
    if (voice === null || voice.ended) return now;
    const from = now + Math.max(2 * (this.context.baseLatency || 0), 0.02);
    if (voice.startsAt > now) {
      // Still waiting for the fade before it: it never starts.
      voice.source.onended = null;
      voice.source.stop();
      voice.gain.disconnect();
      voice.ended = true;
      return voice.startsAt;
    }
    if (voice.fadeEnds !== null) return Math.max(now, voice.fadeEnds);
    voice.fadeEnds = from + fade;
    voice.gain.gain.setValueAtTime(1, from);
    voice.gain.gain.linearRampToValueAtTime(0, voice.fadeEnds);
    voice.source.stop(voice.fadeEnds);
    return voice.fadeEnds;
  },
  stop(fade) {
    this.pending = null;
    if (this.context !== null) this.fadeOut(fade);
  },
  forget() { this.clips.clear(); },
  // Browsers start audio only on a user's gesture: a key press or the end of a touch.
  start() {
    if (this.context !== null) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (AudioContext === undefined) return;
    this.context = new AudioContext();
    this.output = this.context.createGain();
    this.output.gain.value = this.quiet ? 0 : 1;
    this.output.connect(this.context.destination);
    // A refusal leaves the game silent, not stopped.
    if (this.held) this.context.suspend().catch(() => {});
    else this.context.resume().catch(() => {});
    if (this.pending !== null) this.startVoice(this.pending, true, this.context.currentTime);
    this.pending = null;
  },
  // Whether the browser can play sound at all.
  available() {
    return (window.AudioContext || window.webkitAudioContext) !== undefined;
  },
  // The host's level for the output: quiet turns it down over fade seconds, from just ahead of
  // the audio clock as a voice's fade goes, and up again; held stops the audio clock once it is
  // down, so that the music goes on from the same sample.
  setOutput(quiet, held, fade) {
    this.quiet = Boolean(quiet);
    const wasHeld = this.held;
    this.held = Boolean(held);
    if (this.context === null) return;
    if (wasHeld && !this.held) this.context.resume().catch(() => {});
    const now = this.context.currentTime;
    const from = now + Math.max(2 * (this.context.baseLatency || 0), 0.02);
    const level = this.output.gain;
    level.cancelScheduledValues(now);
    level.setValueAtTime(level.value, from);
    level.linearRampToValueAtTime(this.quiet ? 0 : 1, from + fade);
    if (this.held && !wasHeld) {
      const context = this.context;
      setTimeout(() => {
        if (this.held && this.context === context) context.suspend().catch(() => {});
      }, 1000 * (from + fade - now) + 20);
    }
  },
};
