// vod's page script: it loads the program (vod.js, vod.wasm) and does the browser's side of the
// web host's calls, one object (host, the program's Module.page) made of the modules in js/: the
// game clock and its waits, the canvas's placement and presenting, the keyboard, touches and game
// pads as keys, the sounds made at start and Web Audio, the glyphs at the canvas's size, and what
// the page shows around the game (loading, failure, the end-of-run panel). window.vod holds it
// with the state the modules share.
import { canvasCursor, setImage } from "./js/images.js";
import { clock, sleep, waitForTick } from "./js/clock.js";
import { present, useContext } from "./js/canvas.js";
import { finished } from "./js/end_panel.js";
import { glyphs } from "./js/glyphs.js";
import { input, listen } from "./js/input.js";
import { area, followPage, layOut, placeCanvas } from "./js/layout.js";
import { load } from "./js/loading.js";
import { madeSounds } from "./js/made_sounds.js";
import { fail } from "./js/notice.js";
import { pads } from "./js/pads.js";
import { run } from "./js/run.js";
import { sound } from "./js/sound.js";

const stage = document.getElementById("stage");
const canvas = document.getElementById("field");
const controls = document.getElementById("controls");

// ---- The calls the program makes (Module.page) -------------------------------------------------
const host = {
  clock,
  sound,
  glyphs,
  waitForTick: (tick, startOfWait) => waitForTick(tick, startOfWait, () => pads.poll()),
  sleep,
  open(caption, module) {
    document.title = caption;
    run.program = module;
    run.windowOpen = true;
  },
  close() {},
  areaWidth: () => Math.round(area.width * area.ratio),
  areaHeight: () => Math.round(area.height * area.ratio),
  placeCanvas,
  present,
  nextInput: () => input.next(),
  showCursor(visible) { // 0 or 1
    if (!visible && run.phase === "title") run.phase = "play";
    canvas.style.cursor = visible ? canvasCursor() : "none";
  },
  setImage,
  finished,
  takeSound: (heap, name, room, size) => madeSounds.take(heap, name, room, size),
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

// Before the first frame an error would leave the page black: it is shown instead.
window.addEventListener("error", (event) => {
  if (!run.firstFrameShown) fail("The page stopped on an error.", event.message);
});
window.vod = { host, clock, input, sound, layOut };
listen(stage, canvas, controls);
followPage(useContext);
const glyphsLoaded = glyphs.load();
layOut();
madeSounds.start();
load(host, glyphsLoaded);
if ("serviceWorker" in navigator && window.isSecureContext) {
  window.addEventListener("load", () => {
    navigator.serviceWorker.register("sw.js").catch(() => {}); // offline play is a bonus
  });
}
