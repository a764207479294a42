// vod's page script: it loads the program (vod.js, vod.wasm) and does the browser's side of the
// web host's calls: the game clock and its waits, the canvas's placement, the keyboard, touches
// and game pads as keys, the sounds made at start and Web Audio, and what the page shows around
// the game (loading, failure, the end-of-run panel). All of it is the one object `vod`; vod.js adds only its factory.
"use strict";

const vod = (() => {
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("field");
  const controls = document.getElementById("controls");
  const notice = document.getElementById("notice");
  const endPanel = document.getElementById("end");

  // The program's virtual keys.
  const vk = { enter: 0x0D, escape: 0x1B, left: 0x25, right: 0x27 };
  // The virtual keys of the keys a player may press, by KeyboardEvent.code.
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

  // Where the run is: the title until play hides the cursor, then play, then over.
  let phase = "title";
  let program = null; // the program's module once its window is open
  let windowOpen = false;
  let context = null; // the canvas's
  let image = null; // an ImageData over the program's canvas pixels
  let firstFrameShown = false;

  // ---- The game clock -------------------------------------------------------------------------
  // Milliseconds since the page started, standing still while the page is hidden: the program
  // reads no other clock, so a hidden page's game stays on the frame it was in.
  const clock = {
    pausedAt: null,
    pausedFor: 0,
    resumers: [],
    now() { return (this.pausedAt ?? performance.now()) - this.pausedFor; },
    epochNow() { return performance.timeOrigin + this.now(); },
    tick() { return Math.floor(this.epochNow()); },
    get paused() { return this.pausedAt !== null; },
    pause() {
      if (this.pausedAt === null) this.pausedAt = performance.now();
    },
    resume() {
      if (this.pausedAt === null) return;
      this.pausedFor += performance.now() - this.pausedAt;
      this.pausedAt = null;
      const resumers = this.resumers;
      this.resumers = [];
      for (const resume of resumers) turns.next(resume);
    },
    whenRunning(resume) { this.resumers.push(resume); },
  };

  // Turns of the event loop, and timers. A timer set from a timer's callback is held back to
  // 4 ms once they nest, so a timer comes back through a message, which starts a fresh turn;
  // where the browser has a task scheduler, its timers need no message, and its most urgent
  // tasks run ahead of the page's painting and fire later less often.
  const turns = (() => {
    const channel = new MessageChannel();
    const queue = [];
    channel.port1.onmessage = () => queue.shift()();
    const scheduler = window.scheduler && window.scheduler.postTask ? window.scheduler : null;
    return {
      // How late a timer fires, on average: a wait sets its timer that much early.
      lateness: 0.5,
      next(callback) {
        queue.push(callback);
        channel.port2.postMessage(0);
      },
      after(milliseconds, callback) {
        const due = performance.now() + milliseconds;
        const fired = (then) => {
          const late = Math.min(Math.max(performance.now() - due, 0), 3);
          this.lateness += (late - this.lateness) / 16;
          then(callback);
        };
        if (scheduler !== null) {
          scheduler.postTask(() => fired((f) => f()),
                             { delay: milliseconds, priority: "user-blocking" });
        } else {
          setTimeout(() => fired((f) => this.next(f)), milliseconds);
        }
      },
    };
  })();

  // The program's wait for the clock to reach tick: timers to just short of it, then turns of
  // the event loop for the last fraction of a millisecond. A frame's wait (startOfWait 1) gives
  // the browser at least one turn, whatever the clock says, and polls the game pads. Returns the
  // wait for the program to start, given the call that resumes the program.
  const waitForTick = (tick, startOfWait) => (wakeUp) => {
    if (startOfWait) pads.poll();
    let yielded = false;
    const step = () => {
      if (clock.paused) {
        yielded = true;
        clock.whenRunning(step);
        return;
      }
      const remaining = tick - clock.epochNow();
      if (remaining <= 0) {
        if (startOfWait && !yielded) {
          yielded = true;
          turns.next(step);
          return;
        }
        wakeUp();
        return;
      }
      yielded = true;
      const sleep = Math.round(remaining - turns.lateness);
      if (sleep >= 1) turns.after(sleep, step);
      else turns.next(step);
    };
    step();
  };

  // The program's Sleep: that many milliseconds of the game clock.
  const sleep = (milliseconds) => (wakeUp) => {
    const until = clock.now() + milliseconds;
    const step = () => {
      if (clock.paused) {
        clock.whenRunning(step);
        return;
      }
      const remaining = until - clock.now();
      if (remaining <= 0) wakeUp();
      else turns.after(Math.ceil(remaining), step);
    };
    step();
  };

  // ---- Input ---------------------------------------------------------------------------------
  // Every key, touch and pad control is a source holding one virtual key; a virtual key goes
  // down with the first source that holds it and up with the last. The program takes the events
  // from the queue when it polls (HostPoll).
  const kind = { keyDown: 1, keyRepeat: 2, keyUp: 3, close: 4 };
  const input = {
    queue: [],
    holders: new Map(), // source -> virtual key
    heldBy(virtualKey, except) {
      for (const [source, key] of this.holders) if (source !== except && key === virtualKey) return true;
      return false;
    },
    hold(source, virtualKey, repeat = false) {
      const before = this.holders.get(source);
      if (before === virtualKey) {
        if (repeat) this.queue.push((kind.keyRepeat << 8) | virtualKey);
        return;
      }
      if (before !== undefined) this.release(source);
      const again = this.heldBy(virtualKey, source);
      this.holders.set(source, virtualKey);
      this.queue.push(((again ? kind.keyRepeat : kind.keyDown) << 8) | virtualKey);
    },
    release(source) {
      const virtualKey = this.holders.get(source);
      if (virtualKey === undefined) return;
      this.holders.delete(source);
      if (!this.heldBy(virtualKey)) this.queue.push((kind.keyUp << 8) | virtualKey);
    },
    // Without the focus, or hidden, no releases arrive: a held key would stay down for good.
    releaseAll() {
      for (const source of [...this.holders.keys()]) this.release(source);
      touches.show();
    },
    next() { return this.queue.length > 0 ? this.queue.shift() : -1; },
  };

  window.addEventListener("keydown", (event) => {
    const virtualKey = virtualKeys[event.code];
    if (virtualKey === undefined || phase === "over") return;
    if (keptFromBrowser.has(event.code)) event.preventDefault();
    sound.start();
    input.hold("key " + event.code, virtualKey, event.repeat);
  });
  window.addEventListener("keyup", (event) => {
    if (!input.holders.has("key " + event.code)) return;
    if (keptFromBrowser.has(event.code)) event.preventDefault();
    input.release("key " + event.code);
  });
  window.addEventListener("blur", () => input.releaseAll());

  // Touches: on the title any touch is Enter; in play a touch holds Left or Right by the half
  // of the field it is on (or the button under it), and moving over the middle changes which.
  const touches = {
    buttons: [...controls.children],
    keyAt(x, y) {
      if (phase === "title") return vk.enter;
      for (const button of this.buttons) {
        const box = button.getBoundingClientRect();
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
          return button.dataset.key === "left" ? vk.left : vk.right;
        }
      }
      const box = canvas.getBoundingClientRect();
      return x < box.left + box.width / 2 ? vk.left : vk.right;
    },
    // The buttons light up while a source holds their key.
    show() {
      for (const button of this.buttons) {
        const key = button.dataset.key === "left" ? vk.left : vk.right;
        button.classList.toggle("held", input.heldBy(key));
      }
    },
    onTouch(event) {
      if (phase === "over") return; // the end panel's button takes its own taps
      event.preventDefault(); // no scrolling, zooming, refreshing or menus
      for (const touch of event.changedTouches) {
        const source = "touch " + touch.identifier;
        if (event.type === "touchstart") {
          input.hold(source, this.keyAt(touch.clientX, touch.clientY));
        } else if (event.type === "touchmove") {
          const held = input.holders.get(source);
          if (held === vk.left || held === vk.right) {
            input.hold(source, this.keyAt(touch.clientX, touch.clientY));
          }
        } else {
          input.release(source);
        }
      }
      // Browsers let sound start on the end of a touch, not on its start.
      if (event.type === "touchend") sound.start();
      this.show();
    },
  };
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    stage.addEventListener(type, (event) => touches.onTouch(event), { passive: false });
  }
  stage.addEventListener("contextmenu", (event) => event.preventDefault());

  // Game pads, polled at the start of each frame's wait, mapped as the native game maps them:
  // A and Start are Enter, Back is Escape, the D-pad's and the left stick's sides Left and
  // Right. The stick holds a side past half its travel and lets go under a third, so that a
  // stick resting near the threshold does not chatter.
  const pads = {
    seen: false, // the browser lists pads only once one has been used
    held: new Set(), // sources held by pad controls
    poll() {
      if (!this.seen || phase === "over" || !navigator.getGamepads) return;
      const holding = new Set();
      for (const pad of navigator.getGamepads()) {
        if (!pad || !pad.connected) continue;
        const pressed = (i) => pad.mapping === "standard" && i < pad.buttons.length &&
                               pad.buttons[i].pressed;
        const prefix = `pad ${pad.index} `;
        const x = pad.axes.length > 0 ? pad.axes[0] : 0;
        const stick = (side, sign) =>
          sign * x > (this.held.has(prefix + side) ? 0.336 : 0.5);
        const controlsDown = [
          ["a", pressed(0), vk.enter], ["start", pressed(9), vk.enter],
          ["back", pressed(8), vk.escape],
          ["pad left", pressed(14), vk.left], ["pad right", pressed(15), vk.right],
          ["stick left", stick("stick left", -1), vk.left],
          ["stick right", stick("stick right", 1), vk.right],
        ];
        for (const [name, down, key] of controlsDown) {
          if (!down) continue;
          holding.add(prefix + name);
          input.hold(prefix + name, key);
        }
      }
      for (const source of this.held) if (!holding.has(source)) input.release(source);
      this.held = holding;
      touches.show();
    },
  };
  window.addEventListener("gamepadconnected", () => { pads.seen = true; });

  // ---- Layout ---------------------------------------------------------------------------------
  // The page's room for the field is the visible viewport, less the touch buttons' strip in a
  // touch screen's portrait. The program places the field in it (in device pixels, so that the
  // canvas's own pixels are the screen's) and sizes the canvas (placeCanvas).
  const touchScreen = navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches;
  const area = { width: 1, height: 1, ratio: 1 };
  const fieldBox = { left: 0, top: 0, width: 0, height: 0 };
  function layOut() {
    const width = Math.max(stage.clientWidth, 1);
    const height = Math.max(stage.clientHeight, 1);
    const buttons = touchScreen && height > width;
    const strip = buttons ? Math.round(Math.min(Math.max(height * 0.2, 96), 200)) : 0;
    controls.classList.toggle("shown", buttons);
    controls.style.height = `${strip}px`;
    area.width = width;
    area.height = Math.max(height - strip, 1);
    area.ratio = window.devicePixelRatio || 1;
    if (windowOpen) {
      program._vod_lay_out(Math.round(area.width * area.ratio), Math.round(area.height * area.ratio));
    }
    placeEndPanel();
  }
  function placeCanvas(x, y, width, height) {
    canvas.width = width;
    canvas.height = height;
    fieldBox.left = x / area.ratio;
    fieldBox.top = y / area.ratio;
    fieldBox.width = width / area.ratio;
    fieldBox.height = height / area.ratio;
    Object.assign(canvas.style, {
      left: `${fieldBox.left}px`, top: `${fieldBox.top}px`,
      width: `${fieldBox.width}px`, height: `${fieldBox.height}px`,
    });
    context = canvas.getContext("2d", { alpha: false });
    image = null;
    placeEndPanel();
  }
  new ResizeObserver(() => layOut()).observe(stage);
  window.addEventListener("orientationchange", () => layOut());
  // A new device pixel ratio (zoom, another screen) resizes nothing in CSS pixels.
  (function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
      .addEventListener("change", () => { layOut(); watchRatio(); }, { once: true });
  })();

  // ---- Presenting -----------------------------------------------------------------------------
  // The canvas's pixels at heap[pixels], of which count rectangles (first row, end row, left
  // column, right column, at heap32[rects]) changed.
  function present(heap, pixels, width, height, heap32, rects, count) {
    if (image === null || image.data.buffer !== heap.buffer || image.data.byteOffset !== pixels ||
        image.width !== width || image.height !== height) {
      image = new ImageData(new Uint8ClampedArray(heap.buffer, pixels, width * height * 4),
                            width, height);
    }
    for (let i = rects; i < rects + 4 * count; i += 4) {
      const [first, end, left, right] = heap32.subarray(i, i + 4);
      context.putImageData(image, 0, 0, left, first, right - left, end - first);
    }
    if (!firstFrameShown) {
      firstFrameShown = true;
      notice.classList.add("gone");
    }
  }

  // ---- Sound ----------------------------------------------------------------------------------
  // One voice, as the native mixer has: a new sound replaces the one playing, which first fades
  // out over 5 ms, and the new one starts when the fade ends; a sound asked for during a fade
  // only changes what follows it. Each voice has its own gain, which carries the fade.
  const sound = {
    context: null,
    clips: new Map(), // clip address -> its samples and, once audio runs, its AudioBuffer
    voice: null,      // the last voice started: {source, gain, startsAt, fadeEnds, ended}
    pending: null,    // a looped sound asked for before audio could start
    wasRunning: false,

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
      source.connect(gain).connect(this.context.destination);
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
      this.context.resume().catch(() => {}); // a refusal leaves the game silent, not stopped
      if (this.pending !== null) this.startVoice(this.pending, true, this.context.currentTime);
      this.pending = null;
    },
    pause() {
      this.wasRunning = this.context !== null && this.context.state === "running";
      if (this.wasRunning) this.context.suspend().catch(() => {});
    },
    resume() {
      if (this.wasRunning) this.context.resume().catch(() => {});
    },
  };

  // ---- The sounds' maker ----------------------------------------------------------------------
  // The game's recordings are made while the page loads, by a worker running the generator that
  // made them (sounds.js): file name -> bytes, as each arrives. The program takes each into the
  // room it keeps for it before it starts (takeSound).
  const madeSounds = {
    files: new Map(),
    waiting: new Map(), // file name -> what takes it once it comes
    start() {
      const worker = new Worker("sounds.js");
      worker.onmessage = (event) => {
        const { name, bytes, failed } = event.data;
        if (failed !== undefined) {
          fail("sounds.js could not be run.", failed);
          return;
        }
        this.files.set(name, new Uint8Array(bytes));
        const take = this.waiting.get(name);
        this.waiting.delete(name);
        if (take) take();
        if (this.files.size === 3) worker.terminate();
      };
      worker.onerror = (event) => {
        event.preventDefault();
        fail("sounds.js could not be run.", event.message);
      };
    },
    take(heap, name, room, size) {
      return (wakeUp) => {
        const take = () => {
          const bytes = this.files.get(name);
          if (bytes.length !== size) {
            fail(`The sound ${name} came out ${bytes.length} bytes long, not ${size}.`);
            return;
          }
          heap.set(bytes, room);
          wakeUp();
        };
        if (this.files.has(name)) take();
        else this.waiting.set(name, take);
      };
    },
  };

  // ---- A hidden page --------------------------------------------------------------------------
  // The game stands still: its clock stops, its sound pauses and held keys are let go; shown
  // again, it goes on from the same frame.
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) {
      clock.pause();
      sound.pause();
      input.releaseAll();
    } else {
      clock.resume();
      sound.resume();
    }
  });
  if (document.hidden) clock.pause(); // opened in a tab behind

  // ---- What the page shows around the game ----------------------------------------------------
  // Each line in the game's language with English beside it.
  function line(className, chinese, english, extra = "") {
    const p = document.createElement("p");
    if (className) p.className = className;
    const zh = document.createElement("span");
    zh.lang = "zh-Hans";
    zh.textContent = chinese;
    const en = document.createElement("span");
    en.lang = "en";
    en.textContent = english;
    p.append(zh, " ", en);
    if (extra) p.append(" ", extra);
    return p;
  }

  function fail(english, detail) {
    notice.classList.remove("gone");
    notice.replaceChildren(line("failure", "游戏无法加载", "The game could not be loaded."),
                           line("", "", english));
    if (detail) {
      const p = document.createElement("p");
      p.className = "detail";
      p.textContent = String(detail);
      notice.append(p);
    }
  }

  function showProgress(fraction) {
    notice.querySelector("#progress div").style.width = `${Math.round(fraction * 100)}%`;
  }

  // The end panel goes below the field where there is room for it, else over the field's lowest
  // quarter, which no end screen draws on.
  function placeEndPanel() {
    const fieldBottom = fieldBox.top + fieldBox.height;
    const below = stage.clientHeight - fieldBottom;
    let box;
    if (below >= 150) {
      box = { left: 0, top: fieldBottom, width: area.width, height: below };
    } else {
      box = { left: fieldBox.left, top: fieldBox.top + fieldBox.height * 0.72,
              width: fieldBox.width, height: fieldBox.height * 0.27 };
    }
    Object.assign(endPanel.style, {
      left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`,
      height: `${box.height}px`,
      fontSize: `${Math.max(9, Math.min(18, box.height / 8.5))}px`, // its four lines fit
    });
  }

  const bestKey = "vod.best-effective-score";
  function bestScore() {
    try {
      const best = parseFloat(localStorage.getItem(bestKey));
      return Number.isFinite(best) ? best : null;
    } catch {
      return null; // storage turned off
    }
  }
  function keepBestScore(score) {
    try {
      localStorage.setItem(bestKey, String(score));
    } catch {
      // storage turned off or full: the best score is not kept
    }
  }

  // The run is over: what the last screen said (its texts, a line each) and the last
  // effective score of play.
  function finished(status, screenTexts, scoreText) {
    phase = "over";
    input.releaseAll();
    const texts = screenTexts.split("\n");
    const won = texts.includes("YOU WIN!");
    const lost = texts.includes("YOU LOSE!");
    const number = /(-?\d+(?:\.\d+)?)\s*$/.exec(scoreText);
    const score = number ? parseFloat(number[1]) : null;
    const lines = [];
    if (won) lines.push(line("outcome", "获胜", "You won"));
    else if (lost) lines.push(line("outcome", "失败", "You lost"));
    else if (status === 27) lines.push(line("outcome", "已退出游戏", "You left the game"));
    else if (status === 1) lines.push(line("outcome", "游戏无法开始", "The game could not start"));
    else lines.push(line("outcome", "游戏结束", "The game was closed"));
    if ((won || lost) && score !== null) {
      lines.push(line("score", "有效分数", "Effective score", score.toFixed(1)));
    }
    let best = bestScore();
    if (won && score !== null && (best === null || score > best)) {
      best = score;
      keepBestScore(score);
      lines.push(line("best", "新的最高有效分数", "A new best effective score"));
    } else if (best !== null) {
      lines.push(line("best", "最高有效分数", "Best effective score", best.toFixed(1)));
    }
    const again = document.createElement("button");
    again.append(line("", "再玩一次", "Play again"));
    again.addEventListener("click", () => location.reload());
    endPanel.replaceChildren(...lines, again);
    endPanel.classList.add("shown");
    controls.classList.add("hidden");
    placeEndPanel();
    again.focus();
  }

  // ---- The calls the program makes (Module.page) -----------------------------------------------
  // ---- Glyphs at the canvas's own size -------------------------------------------------------
  // The program's glyph table holds the game's text at the field's own sizes. A picture drawn at
  // the canvas's size needs other sizes: the program asks for them here, and they are drawn in
  // the faces the table was made from, cut down to the game's characters (fonts/), into a
  // coverage mask per glyph that the program blends as it blends its table's.
  const glyphs = {
    names: new Map(), // a table family -> the CSS family its file was loaded as
    metrics: new Map(), // a CSS family -> its ascent and descent per pixel of size
    context: null,
    mask: new Uint8Array(0), // the last glyph's
    // Loads the faces before the program starts; without them text at other sizes is cells.
    async load() {
      try {
        const response = await fetch("fonts/faces.json");
        const faces = await response.json();
        await Promise.all(faces.map(async (face, i) => {
          const name = `vod-face-${i}`;
          const font = new FontFace(name, `url(${face.file})`);
          await font.load();
          document.fonts.add(font);
          this.names.set(face.family, name);
        }));
      } catch (error) {
        console.warn("vod: the page's fonts could not be loaded", error);
      }
    },
    drawing(name, size) {
      if (this.context === null) {
        this.context = document.createElement("canvas").getContext("2d", { willReadFrequently: true });
      }
      this.context.font = `${size}px "${name}"`;
      return this.context;
    },
    // The size in CSS pixels and the ascent of a CreateFontA height: a positive one is the
    // cell's (ascent and descent), a negative one the em's.
    sizeOf(name, height) {
      let per = this.metrics.get(name);
      if (per === undefined) {
        const measured = this.drawing(name, 100).measureText("\u4e2d");
        per = { ascent: measured.fontBoundingBoxAscent / 100,
                descent: measured.fontBoundingBoxDescent / 100 };
        this.metrics.set(name, per);
      }
      const size = height > 0 ? height / (per.ascent + per.descent) : height < 0 ? -height : 16;
      return { size, cell: Math.round(size * (per.ascent + per.descent)),
               ascent: Math.round(size * per.ascent) };
    },
    // The face's cell height and ascent at a CreateFontA height into heap[at], heap[at + 1]:
    // 1, or 0 when the page has no such face.
    open(family, height, heap, at) {
      const name = this.names.get(family);
      if (name === undefined) return 0;
      const { cell, ascent } = this.sizeOf(name, height);
      heap[at] = cell;
      heap[at + 1] = ascent;
      return 1;
    },
    // [advance, left, top, width, height] of one glyph; its coverage is left in mask.
    draw(family, height, codePoint) {
      const name = this.names.get(family);
      const { size } = this.sizeOf(name, height);
      const context = this.drawing(name, size);
      const text = String.fromCodePoint(codePoint);
      const measured = context.measureText(text);
      const left = Math.floor(-measured.actualBoundingBoxLeft);
      const top = Math.ceil(measured.actualBoundingBoxAscent);
      const width = Math.ceil(measured.actualBoundingBoxRight) - left;
      const depth = top + Math.ceil(measured.actualBoundingBoxDescent);
      const advance = Math.round(measured.width);
      if (width <= 0 || depth <= 0) {
        this.mask = new Uint8Array(0);
        return [advance, 0, 0, 0, 0];
      }
      const surface = context.canvas;
      if (surface.width < width || surface.height < depth) {
        surface.width = Math.max(surface.width, width);
        surface.height = Math.max(surface.height, depth);
        context.font = `${size}px "${name}"`; // a resized canvas forgets its state
      }
      context.clearRect(0, 0, width, depth);
      context.fillStyle = "#fff";
      context.fillText(text, -left, top);
      const pixels = context.getImageData(0, 0, width, depth).data;
      this.mask = new Uint8Array(width * depth);
      for (let i = 0; i < this.mask.length; ++i) this.mask[i] = pixels[4 * i + 3];
      return [advance, left, top, width, depth];
    },
  };
  const glyphsLoaded = glyphs.load();

  const host = {
    clock,
    sound,
    glyphs,
    waitForTick,
    sleep,
    open(caption, module) {
      document.title = caption;
      program = module;
      windowOpen = true;
    },
    close() {},
    areaWidth: () => Math.round(area.width * area.ratio),
    areaHeight: () => Math.round(area.height * area.ratio),
    placeCanvas,
    present,
    nextInput: () => input.next(),
    showCursor(visible) { // 0 or 1
      if (!visible && phase === "title") phase = "play";
      canvas.style.cursor = visible ? (host.cursor || "") : "none";
    },
    // The class's icon (the page's icon) or cursor (the canvas's, isCursor 1), 0xAARRGGBB words
    // at index.
    setImage(isCursor, heap, index, width, height, hotX, hotY) {
      const picture = document.createElement("canvas");
      picture.width = width;
      picture.height = height;
      const pictureContext = picture.getContext("2d");
      const pixels = pictureContext.createImageData(width, height);
      for (let i = 0; i < width * height; ++i) {
        const argb = heap[index + i];
        pixels.data[i * 4] = (argb >>> 16) & 255;
        pixels.data[i * 4 + 1] = (argb >>> 8) & 255;
        pixels.data[i * 4 + 2] = argb & 255;
        pixels.data[i * 4 + 3] = argb >>> 24;
      }
      pictureContext.putImageData(pixels, 0, 0);
      const url = picture.toDataURL();
      if (isCursor) {
        host.cursor = `url(${url}) ${hotX} ${hotY}, auto`;
        canvas.style.cursor = host.cursor;
      } else {
        document.querySelector("link[rel=icon]").href = url;
      }
    },
    finished,
    takeSound: (heap, name, room, size) => madeSounds.take(heap, name, room, size),
  };

  // ---- Loading --------------------------------------------------------------------------------
  // vod.wasm is fetched here rather than by vod.js, for the progress shown and for failures
  // that say what went wrong.
  async function instantiate(imports, done) {
    let response;
    try {
      response = await fetch("vod.wasm");
    } catch (error) {
      fail("vod.wasm could not be fetched.", error);
      return;
    }
    if (!response.ok) {
      fail(`vod.wasm could not be fetched: HTTP ${response.status}.`);
      return;
    }
    const total = Number(response.headers.get("Content-Length")) || 0;
    const chunks = [];
    let received = 0;
    const reader = response.body.getReader();
    for (;;) {
      const { done: finishedReading, value } = await reader.read();
      if (finishedReading) break;
      chunks.push(value);
      received += value.length;
      if (total > 0) showProgress(Math.min(received / total, 1));
    }
    const bytes = new Uint8Array(received);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    let result;
    try {
      result = await WebAssembly.instantiate(bytes, imports);
    } catch (error) {
      fail("vod.wasm is damaged or incomplete.", error);
      return;
    }
    done(result.instance, result.module);
  }

  function load() {
    if (typeof WebAssembly !== "object") {
      fail("This browser does not run WebAssembly.");
      return;
    }
    const script = document.createElement("script");
    script.src = "vod.js";
    script.onerror = () => fail("vod.js could not be fetched.");
    script.onload = async () => {
      if (typeof vodProgram !== "function") {
        fail("vod.js is damaged or incomplete.");
        return;
      }
      await glyphsLoaded;
      vodProgram({
        page: host,
        instantiateWasm(imports, done) {
          instantiate(imports, done);
          return {};
        },
        onAbort: (what) => fail("The game stopped on an error.", what),
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
      }).catch((error) => fail("The game stopped on an error.", error));
    };
    document.body.append(script);
  }

  // Before the first frame an error would leave the page black: it is shown instead.
  window.addEventListener("error", (event) => {
    if (!firstFrameShown) fail("The page stopped on an error.", event.message);
  });
  layOut();
  madeSounds.start();
  load();
  if ("serviceWorker" in navigator && window.isSecureContext) {
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").catch(() => {}); // offline play is a bonus
    });
  }

  return { host, clock, input, sound, layOut };
})();
