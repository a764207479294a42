"""Scripts the browser tests put into vod's page before its own run (the shipped page carries no
hooks of its own): they watch what the page does with the browser's own interfaces."""

# Each present puts the canvas's changed rectangles in one go: the first of them marks it.
PRESENT_TIMES = """
window.presentTimes = [];
(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let marked = false;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (!marked) {
      marked = true;
      window.presentTimes.push(performance.now());
      queueMicrotask(() => { marked = false; });
    }
    return put.apply(this, args);
  };
})();
"""

# The display's frames, as the page's animation frames see them: window.displayFrames holds each
# one's time.
DISPLAY_FRAMES = """
window.displayFrames = [];
(function next() {
  requestAnimationFrame((time) => {
    window.displayFrames.push(time);
    next();
  });
})();
"""

# The hooks that change the page's host object (window.vod.host) do so as the page sets it; a
# hook set up after another leaves the other's change in place.
WHEN_VOD_IS_SET = """
window.whenVodIsSet = window.whenVodIsSet || ((change) => {
  const before = Object.getOwnPropertyDescriptor(window, "vod");
  Object.defineProperty(window, "vod", {
    configurable: true,
    set(value) {
      if (before && before.set) before.set(value);
      else Object.defineProperty(window, "vod", { value, writable: true, configurable: true });
      change(value);
    },
  });
});
"""

# The program's frames: window.frameTimes holds the time of each picture the host hands the page
# (vod.host.present), which the page puts on the canvas at the next display frame.
FRAME_TIMES = WHEN_VOD_IS_SET + """
window.frameTimes = [];
whenVodIsSet((value) => {
    const present = value.host.present;
    value.host.present = function (...args) {
      window.frameTimes.push(performance.now());
      return present.apply(this, args);
    };
});
"""

# The page's audio graph tapped: the context is kept as window.audioContext, and every node the
# page connects to its output (a voice), and the output itself (the node it connects to the
# destination), is also recorded, sample for sample with its frame on the context's clock, by a
# worklet of its own; voiceRecordings(ms) gives each voice's last ms, outputRecording(ms) the
# output's. loopedPeaks(windows) gives the peak level the looped clip (the music) holds in each
# window [first, end) of the context's frames, from where its source started, unfaded.
AUDIO_TAP = """
(() => {
  const recorder = `
    class Recorder extends AudioWorkletProcessor {
      constructor() {
        super();
        this.chunks = [];
        this.port.onmessage = () => {
          this.port.postMessage(this.chunks);
          this.chunks = [];
        };
      }
      process(inputs) {
        const channel = inputs[0] && inputs[0][0];
        if (channel) this.chunks.push({ frame: currentFrame, samples: channel.slice() });
        return true;
      }
    }
    registerProcessor("test-recorder", Recorder);`;
  const Real = window.AudioContext;
  const voices = [];
  let output = null;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      window.audioContext = this;
      // The recorders' outputs go here, so that they are pulled along with the rest.
      this.silence = new GainNode(this, { gain: 0 });
      this.silence.connect(this.destination);
      this.recorderReady = this.audioWorklet.addModule(
        URL.createObjectURL(new Blob([recorder], { type: "application/javascript" })));
    }
  };
  const connect = AudioNode.prototype.connect;
  const tap = (node, context) => {
    const recording = { node: null, chunks: [] };
    context.recorderReady.then(() => {
      recording.node = new AudioWorkletNode(context, "test-recorder");
      connect.call(node, recording.node);
      connect.call(recording.node, context.silence);
    });
    return recording;
  };
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    const context = this.context;
    if (!context.recorderReady) return result;
    if (target === context.destination && this !== context.silence) {
      context.output = this;
      output = tap(this, context);
    } else if (target === context.output) {
      voices.push(tap(this, context));
    }
    return result;
  };
  // A recording's last samples, as {start, sampleRate, samples}: samples contiguous from the
  // context's frame start, the last milliseconds it recorded (of at most its last second, which
  // is all that is kept).
  const lastOf = async (recording, milliseconds) => {
    if (recording.node !== null) {
      const chunks = await new Promise((resolve) => {
        recording.node.port.onmessage = (event) => resolve(event.data);
        recording.node.port.postMessage(0);
      });
      recording.chunks.push(...chunks);
    }
    const rate = audioContext.sampleRate;
    const last = (ms) => {
      let kept = 0;
      let first = recording.chunks.length;
      while (first > 0 && kept < ms * rate / 1000) kept += recording.chunks[--first].samples.length;
      return first;
    };
    recording.chunks.splice(0, last(1000));
    const chunks = recording.chunks.slice(last(milliseconds));
    const samples = [];
    for (const chunk of chunks) samples.push(...chunk.samples);
    return { start: chunks.length > 0 ? chunks[0].frame : 0, sampleRate: rate, samples };
  };
  const starts = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when = 0, ...rest) {
    starts.push({ source: this, when: Math.max(when, this.context.currentTime) });
    return start.call(this, when, ...rest);
  };
  window.loopedPeaks = (windows) => {
    const looped = starts.filter((s) => s.source.loop);
    const { source, when } = looped[looped.length - 1];
    const samples = source.buffer.getChannelData(0);
    const rate = source.buffer.sampleRate;
    const contextRate = source.context.sampleRate;
    return windows.map(([first, end]) => {
      let peak = 0;
      const from = Math.floor((first / contextRate - when) * rate);
      const to = Math.ceil((end / contextRate - when) * rate);
      for (let i = from; i < to; ++i) {
        const at = ((i % samples.length) + samples.length) % samples.length;
        peak = Math.max(peak, Math.abs(samples[at]));
      }
      return peak;
    });
  };
  window.voiceRecordings = async (milliseconds) =>
    Promise.all(voices.map((voice) => lastOf(voice, milliseconds)));
  window.outputRecording = async (milliseconds) => lastOf(output, milliseconds);
})();
"""

# A game pad in the standard mapping, window.testPad, whose buttons and axes the test sets;
# navigator.getGamepads lists it, and the page is told it arrived.
GAME_PAD = """
(() => {
  const pad = {
    id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    axes: [0, 0, 0, 0],
  };
  window.testPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
  window.addEventListener("load", () => {
    const event = new Event("gamepadconnected");
    Object.defineProperty(event, "gamepad", { value: pad });
    window.dispatchEvent(event);
  });
})();
"""

# The colour of the field pixel (x, y) as the canvas shows it, whatever the canvas's size; how
# many of the canvas's pixels have a colour; where the paddle's middle is along the field (its
# row is 560 to 569), or null; whether the ball (the only white below the score line) is below
# field row y.
FIELD_READING = """
window.fieldPixel = (x, y) => {
  const canvas = document.getElementById("field");
  const cx = Math.floor((x + 0.5) * canvas.width / 800);
  const cy = Math.floor((y + 0.5) * canvas.height / 600);
  return [...canvas.getContext("2d").getImageData(cx, cy, 1, 1).data.slice(0, 3)];
};
window.colourCount = (r, g, b) => {
  const canvas = document.getElementById("field");
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let count = 0;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i] === r && data[i + 1] === g && data[i + 2] === b) ++count;
  }
  return count;
};
window.ballBelow = (y) => {
  const canvas = document.getElementById("field");
  const top = Math.floor(30 * canvas.height / 600);
  const end = Math.floor(y * canvas.height / 600);
  const rows = canvas.getContext("2d").getImageData(0, top, canvas.width, end - top).data;
  for (let i = 0; i < rows.length; i += 4) {
    if (rows[i] === 255 && rows[i + 1] === 255 && rows[i + 2] === 255) return false;
  }
  return true;
};
window.paddleMiddle = () => {
  const canvas = document.getElementById("field");
  const cy = Math.floor(565.5 * canvas.height / 600);
  const row = canvas.getContext("2d").getImageData(0, cy, canvas.width, 1).data;
  let first = -1;
  let last = -1;
  for (let x = 0; x < canvas.width; ++x) {
    const i = 4 * x;
    if (row[i] === 150 && row[i + 1] === 150 && row[i + 2] === 255) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return first < 0 ? null : (first + last + 1) / 2 * 800 / canvas.width;
};
"""

# What the page's sound maker (a worker) hands the page: madeSoundHashes() gives each file's
# SHA-256 in hex, by file name.
MADE_SOUNDS = """
(() => {
  const Real = window.Worker;
  const made = {};
  window.Worker = class extends Real {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", (event) => {
        if (event.data && event.data.name) made[event.data.name] = event.data.bytes;
      });
    }
  };
  window.madeSoundHashes = async () => {
    const hashes = {};
    for (const [name, bytes] of Object.entries(made)) {
      const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
      hashes[name] = [...digest].map((b) => b.toString(16).padStart(2, "0")).join("");
    }
    return hashes;
  };
})();
"""

# The field's canvas against a reference picture of the same size (a PNG as a data URL, from
# vod-headless --scale): compareCanvas(url, bands) gives the pixels that differ outside the
# bands of rows given (text, which the page draws with the browser), and in each band the ink of
# both (pixels brighter than the ground), as {width, height, outside, bands: [[page, ref]...]}.
# floorLine(top, end, url) gives the share of the field's width that rows [top, end) draw on,
# past the paddle's colour, on the canvas or on the picture at url.
CANVAS_COMPARE = """
window.compareCanvas = async (url, bands) => {
  const canvas = document.getElementById("field");
  const image = new Image();
  image.src = url;
  await image.decode();
  if (image.width !== canvas.width || image.height !== canvas.height) {
    return { width: image.width, height: image.height, outside: -1, bands: [] };
  }
  const reference = new OffscreenCanvas(image.width, image.height).getContext("2d");
  reference.drawImage(image, 0, 0);
  const ref = reference.getImageData(0, 0, image.width, image.height).data;
  const own = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const inBand = new Int32Array(canvas.height).fill(-1);
  bands.forEach(([top, end], i) => {
    for (let y = Math.max(top, 0); y < Math.min(end, canvas.height); ++y) inBand[y] = i;
  });
  const ink = bands.map(() => [0, 0]);
  let outside = 0;
  const bright = (data, i) => Math.max(data[i], data[i + 1], data[i + 2]) > 24;
  for (let y = 0; y < canvas.height; ++y) {
    const band = inBand[y];
    for (let x = 0, i = 4 * y * canvas.width; x < canvas.width; ++x, i += 4) {
      if (band >= 0) {
        if (bright(own, i)) ++ink[band][0];
        if (bright(ref, i)) ++ink[band][1];
      } else if (own[i] !== ref[i] || own[i + 1] !== ref[i + 1] || own[i + 2] !== ref[i + 2]) {
        ++outside;
      }
    }
  }
  return { width: canvas.width, height: canvas.height, outside, bands: ink };
};
window.floorLine = async (top, end, url) => {
  let canvas = document.getElementById("field");
  let context = canvas.getContext("2d");
  if (url !== undefined) {
    const image = new Image();
    image.src = url;
    await image.decode();
    canvas = new OffscreenCanvas(image.width, image.height);
    context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
  }
  const data = context.getImageData(0, top, canvas.width, end - top).data;
  const drawn = new Uint8Array(canvas.width);
  for (let i = 0; i < data.length; i += 4) {
    const paddle = data[i] === 150 && data[i + 1] === 150 && data[i + 2] === 255;
    if (!paddle && Math.max(data[i], data[i + 1], data[i + 2]) > 40) drawn[(i / 4) % canvas.width] = 1;
  }
  return drawn.reduce((a, b) => a + b, 0) / canvas.width;
};
"""

# A virtual clock for the page, for pictures that come out the same at every run: the host's
# clock starts at the same millisecond (and so the game's random seed), and moves only when the
# program waits, straight to where its wait ends, a turn of the event loop later, as
# vod-headless's does. virtualClock.runTo(ms) lets the game run until its clock reaches ms after
# the start; virtualClock.held() says whether it stands there.
VIRTUAL_CLOCK = WHEN_VOD_IS_SET + """
(() => {
  const start = 1700000000000;
  const clock = { now: start, holdAt: start, pending: null };
  const channel = new MessageChannel();
  const queue = [];
  channel.port1.onmessage = () => queue.shift()();
  const later = (f) => { queue.push(f); channel.port2.postMessage(0); };
  const wait = (until, wakeUp) => {
    if (until <= clock.holdAt) {
      clock.now = Math.max(clock.now, until);
      later(wakeUp);
    } else {
      clock.pending = { until, wakeUp };
    }
  };
  window.virtualClock = {
    runTo(milliseconds) {
      clock.holdAt = start + milliseconds;
      const pending = clock.pending;
      if (pending !== null && pending.until <= clock.holdAt) {
        clock.pending = null;
        wait(pending.until, pending.wakeUp);
      }
    },
    held: () => clock.pending !== null,
    now: () => clock.now - start,
  };
  whenVodIsSet((value) => {
    value.host.epochNow = () => clock.now;
    value.host.waitUntil = (until) => (wakeUp) => wait(until, wakeUp);
    value.host.waitForInput = (milliseconds) => (wakeUp) => wait(clock.now + milliseconds, wakeUp);
  });
})();
"""
