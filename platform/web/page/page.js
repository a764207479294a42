// vod's page script: the browser's side of the web host (the vodHost object its calls reach),
// the canvas's placement, the keyboard, Web Audio, and what the run reports to the page.
"use strict";

// The virtual keys of the keys a player uses, by KeyboardEvent.code.
const virtualKeys = (() => {
  const keys = {
    Enter: 0x0D, NumpadEnter: 0x0D, Escape: 0x1B, Space: 0x20, Backspace: 0x08, Tab: 0x09,
    ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
    ShiftLeft: 0x10, ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11,
    AltLeft: 0x12, AltRight: 0x12, Pause: 0x13, PageUp: 0x21, PageDown: 0x22, End: 0x23,
    Home: 0x24, Insert: 0x2D, Delete: 0x2E,
  };
  for (let i = 1; i <= 12; ++i) keys["F" + i] = 0x6F + i;
  for (let i = 0; i < 26; ++i) keys["Key" + String.fromCharCode(65 + i)] = 65 + i;
  for (let i = 0; i < 10; ++i) keys["Digit" + i] = 48 + i;
  return keys;
})();
// Keys the browser would act on itself (help, find, scrolling) while the game has them.
const keptFromBrowser = new Set(["F1", "F2", "F3", "ArrowLeft", "ArrowUp", "ArrowRight",
                                 "ArrowDown", "Space", "Enter", "Escape", "Tab", "Backspace"]);

const input = { keyDown: 1, keyRepeat: 2, keyUp: 3, close: 4 };

const vodHost = {
  canvas: document.getElementById("field"),
  context: null,
  image: null,
  queue: [],
  held: new Map(), // KeyboardEvent.code -> virtual key
  presents: [],    // performance.now() at each present, for the pacing figure
  firstPresent: null,
  status: null,    // the exit status once the run is over
  endScreen: false,
  audio: null,
  clips: new Map(), // clip address -> its samples and, once audio runs, its AudioBuffer
  playing: null,
  pending: null, // a looped sound asked for before audio could start

  open(caption) {
    document.title = caption;
    this.context = this.canvas.getContext("2d", { alpha: false });
    this.image = this.context.createImageData(800, 600);
    this.canvas.focus();
  },
  close() {},

  // Called by the host's present: the field's R, G, B, A bytes at pixels.
  present(heap, pixels, width, height) {
    const now = performance.now();
    this.image.data.set(heap.subarray(pixels, pixels + width * height * 4));
    this.context.putImageData(this.image, 0, 0);
    if (this.firstPresent === null) this.firstPresent = now;
    if (this.presents.length >= 20000) this.presents.splice(0, 10000);
    this.presents.push(now);
  },

  nextInput() {
    return this.queue.length > 0 ? this.queue.shift() : -1;
  },

  showCursor(visible) {
    this.canvas.style.cursor = visible ? (this.cursor || "") : "none";
  },
  // The class's icon (the page's icon) or cursor (the canvas's), 0xAARRGGBB words at index.
  setImage(isCursor, heap, index, width, height, hotX, hotY) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    const image = context.createImageData(width, height);
    for (let i = 0; i < width * height; ++i) {
      const argb = heap[index + i];
      image.data[i * 4] = (argb >>> 16) & 255;
      image.data[i * 4 + 1] = (argb >>> 8) & 255;
      image.data[i * 4 + 2] = argb & 255;
      image.data[i * 4 + 3] = argb >>> 24;
    }
    context.putImageData(image, 0, 0);
    const url = canvas.toDataURL();
    if (isCursor) {
      this.cursor = `url(${url}) ${hotX} ${hotY}, auto`;
      this.canvas.style.cursor = this.cursor;
    } else {
      const link = document.createElement("link");
      link.rel = "icon";
      link.href = url;
      document.head.appendChild(link);
    }
  },

  // Sound. A clip's 16-bit samples start at heap[index]; the address names it until forgotten.
  playSound(heap, index, count, rate, loop) {
    this.stopSound();
    let clip = this.clips.get(index);
    if (clip === undefined) {
      const samples = new Float32Array(Math.max(count, 1));
      for (let i = 0; i < count; ++i) samples[i] = heap[index + i] / 32768;
      clip = { samples, rate, buffer: null };
      this.clips.set(index, clip);
    }
    if (this.audio === null) {
      this.pending = loop ? clip : null;
      return;
    }
    this.start(clip, loop);
  },
  start(clip, loop) {
    if (clip.buffer === null) {
      clip.buffer = this.audio.createBuffer(1, clip.samples.length, clip.rate);
      clip.buffer.getChannelData(0).set(clip.samples);
    }
    const source = this.audio.createBufferSource();
    source.buffer = clip.buffer;
    source.loop = loop; // the whole buffer, sample for sample
    source.connect(this.audio.destination);
    source.start();
    this.playing = source;
  },
  stopSound() {
    this.pending = null;
    if (this.playing !== null) {
      this.playing.stop();
      this.playing.disconnect();
      this.playing = null;
    }
  },
  forgetSounds() {
    this.clips.clear();
  },
  // Browsers start audio only on a user's gesture: the first key press.
  startAudio() {
    if (this.audio !== null) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (AudioContext === undefined) return;
    this.audio = new AudioContext();
    this.audio.resume();
    const pending = this.pending;
    this.pending = null;
    if (pending !== null) this.start(pending, true);
  },

  // Called by the host when the program sleeps, which only its end screens do.
  sleeping() {
    this.endScreen = true;
  },
  finished(status) {
    this.status = status;
    this.stopSound();
    const how = this.endScreen ? "The game is over."
              : status === 27 ? "You left the game with Escape."
              : status === 0 ? "The game was closed."
              : "The game could not start.";
    document.getElementById("how").textContent = how;
    document.getElementById("status").textContent = `Exit status ${status}`;
    document.getElementById("end").classList.add("shown");
    document.getElementById("again").focus();
  },

  // Keyboard. Two keys can hold the same virtual key (both Shifts): it stays down until the last
  // of them is released.
  heldByAnother(virtualKey, code) {
    for (const [other, key] of this.held) if (other !== code && key === virtualKey) return true;
    return false;
  },
  onKeyDown(event) {
    const virtualKey = virtualKeys[event.code];
    if (virtualKey === undefined || this.status !== null) return;
    if (keptFromBrowser.has(event.code)) event.preventDefault();
    this.startAudio();
    const repeat = event.repeat || this.held.has(event.code) ||
                   this.heldByAnother(virtualKey, event.code);
    this.held.set(event.code, virtualKey);
    this.queue.push(((repeat ? input.keyRepeat : input.keyDown) << 8) | virtualKey);
  },
  onKeyUp(event) {
    const virtualKey = this.held.get(event.code);
    if (virtualKey === undefined) return;
    if (keptFromBrowser.has(event.code)) event.preventDefault();
    this.held.delete(event.code);
    if (!this.heldByAnother(virtualKey, event.code)) this.queue.push((input.keyUp << 8) | virtualKey);
  },
  // Without the focus no releases arrive, so a held key would stay down for good.
  releaseAll() {
    const released = new Set(this.held.values());
    this.held.clear();
    for (const virtualKey of released) this.queue.push((input.keyUp << 8) | virtualKey);
  },

  // The field keeps its aspect and is centred: at the largest whole multiple when the page holds
  // at least twice the field, so that pixels stay square and crisp, else as large as fits.
  place() {
    const ratio = window.devicePixelRatio || 1;
    const outputWidth = Math.max(1, Math.round(window.innerWidth * ratio));
    const outputHeight = Math.max(1, Math.round(window.innerHeight * ratio));
    const whole = Math.min(Math.floor(outputWidth / 800), Math.floor(outputHeight / 600));
    let width;
    let height;
    if (whole >= 2) {
      width = 800 * whole;
      height = 600 * whole;
    } else if (outputWidth * 600 <= outputHeight * 800) {
      width = outputWidth;
      height = Math.max(1, Math.floor(outputWidth * 600 / 800));
    } else {
      height = outputHeight;
      width = Math.max(1, Math.floor(outputHeight * 800 / 600));
    }
    const style = this.canvas.style;
    style.width = `${width / ratio}px`;
    style.height = `${height / ratio}px`;
    style.left = `${Math.floor((outputWidth - width) / 2) / ratio}px`;
    style.top = `${Math.floor((outputHeight - height) / 2) / ratio}px`;
  },
};

window.addEventListener("keydown", (event) => vodHost.onKeyDown(event));
window.addEventListener("keyup", (event) => vodHost.onKeyUp(event));
window.addEventListener("blur", () => vodHost.releaseAll());
document.addEventListener("visibilitychange", () => {
  if (document.hidden) vodHost.releaseAll();
});
window.addEventListener("resize", () => vodHost.place());
document.getElementById("again").addEventListener("click", () => location.reload());
vodHost.place();

// Read by vod.js, the program: nothing is printed to the page.
var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};
