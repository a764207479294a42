// vod's page script: it loads the program (vod.js, vod.wasm) and does the browser's side of the
// web host's calls, one object (host, the program's Module.page) made of the modules in js/: the
// page's clock and its waits, the canvas's placement and presenting, the keyboard, touches and
// the mouse as keys, the game pads' readings, the sounds made at start and Web Audio, the glyphs
// at the canvas's size, the host's sign, and what the page shows around the game (loading,
// failure, the player's buttons, the title's hint, the end-of-run panel, the screen's description
// for screen readers), the runs it keeps and the replay of a recording's link. window.vod holds it
// with the state the modules share.
import { present, useContext } from "./js/canvas.js";
import { epochNow, waitForInput, waitUntil } from "./js/clock.js";
import { describe } from "./js/description.js";
import { finished } from "./js/end_panel.js";
import { toggleFullscreen } from "./js/fullscreen.js";
import { glyphs } from "./js/glyphs.js";
import { followInput, showHint } from "./js/hint.js";
import { canvasCursor, setImage } from "./js/images.js";
import { input, listen } from "./js/input.js";
import { area, followPage, layOut, placeCanvas } from "./js/layout.js";
import { load } from "./js/loading.js";
import { madeSounds } from "./js/made_sounds.js";
import { fail } from "./js/notice.js";
import { pads } from "./js/pads.js";
import { recordings } from "./js/recordings.js";
import { followLinks, replay } from "./js/replay.js";
import { run } from "./js/run.js";
import { sign } from "./js/sign.js";
import { sound } from "./js/sound.js";
import { listenToButtons, showFor, showState } from "./js/toolbar.js";

const stage = document.getElementById("stage");
const canvas = document.getElementById("field");
const controls = document.getElementById("controls");

// The run moves on to the title (the window open), play or its end: what the page shows around
// the field follows.
function moveOn(phase) {
  run.phase = phase;
  showFor(phase);
  showHint();
  replay.show();
  describe();
}

// ---- The calls the program makes (Module.page) -------------------------------------------------
const host = {
  epochNow,
  waitUntil,
  waitForInput,
  sound,
  glyphs,
  sign,
  open(caption, module) {
    document.title = caption;
    run.program = module;
    run.windowOpen = true;
    moveOn("title");
  },
  areaWidth: () => Math.round(area.width * area.ratio),
  areaHeight: () => Math.round(area.height * area.ratio),
  placeCanvas,
  present,
  nextInput: () => input.next(),
  readPads: (heap32, at, most) => pads.read(heap32, at, most),
  showCursor(visible) { // 0 or 1
    if (!visible && run.phase === "title") moveOn("play");
    canvas.style.cursor = visible ? canvasCursor() : "none";
  },
  showControlsState: showState,
  toggleFullscreen,
  setImage,
  finished(status, screenTexts, scoreText, cheated, replayEnd, outOfSyncFrame) {
    moveOn("over");
    input.releaseAll();
    finished(status, screenTexts, scoreText, cheated, replayEnd, outOfSyncFrame);
  },
  recorded: (heap, at, length) => recordings.recorded(heap, at, length),
  replayLength: () => replay.length(),
  takeReplay: (heap, at, length) => replay.take(heap, at, length),
  replayRefused: (why) => replay.refused(why),
  replaySpeed: (speed) => replay.setSpeed(speed),
  soundsMade: () => madeSounds.made(),
  takeSound: (heap, name, room, size) => madeSounds.take(heap, name, room, size),
};

// Before the first frame an error would leave the page black: it is shown instead.
window.addEventListener("error", (event) => {
  if (!run.firstFrameShown) fail("The page stopped on an error.", event.message);
});
window.vodStart.started();
// The host object, for the tests' hooks and the screenshots' render to reach.
window.vod = { host };
listen(stage, canvas, controls);
listenToButtons();
followInput();
followLinks();
followPage(useContext);
describe();
layOut();
load(host, replay.ready);
// sw.js is looked at again at every load: a new version is found by its content, kept by the
// load that finds it and shown by a later one. The browser's own check asks the server whether
// the file changed since the date of its copy, and a rollback's sw.js is older than the one it
// replaces: the server's file is fetched first, whatever its date, which puts it in the
// browser's cache for that check.
if ("serviceWorker" in navigator && window.isSecureContext) {
  window.addEventListener("load", () => {
    navigator.serviceWorker.register("sw.js", { updateViaCache: "none" })
      .then(async (registration) => {
        const response = await fetch("sw.js", { cache: "reload" });
        await response.arrayBuffer(); // read whole, so that the cache keeps it
        await registration.update();
      })
      .catch(() => {}); // offline play is a bonus; an update is tried again at the next load
  });
}
