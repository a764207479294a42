// The page's layout: its room for the field is the visible viewport, less the touch buttons'
// strip in a touch screen's portrait. The program places the field in it (in device pixels, so
// that the canvas's own pixels are the screen's) and sizes the canvas (placeCanvas); the end
// panel goes below the field or over its lowest quarter.
import { run } from "./run.js";

const stage = document.getElementById("stage");
const canvas = document.getElementById("field");
const controls = document.getElementById("controls");
const endPanel = document.getElementById("end");

const touchScreen = navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches;
export const area = { width: 1, height: 1, ratio: 1 };
// Where the field is, in CSS pixels.
export const fieldBox = { left: 0, top: 0, width: 0, height: 0 };
// Called with the canvas's new drawing context whenever its size changes.
let onNewCanvas = () => {};

export function layOut() {
  const width = Math.max(stage.clientWidth, 1);
  const height = Math.max(stage.clientHeight, 1);
  const buttons = touchScreen && height > width;
  const strip = buttons ? Math.round(Math.min(Math.max(height * 0.2, 96), 200)) : 0;
  controls.classList.toggle("shown", buttons);
  controls.style.height = `${strip}px`;
  area.width = width;
  area.height = Math.max(height - strip, 1);
  area.ratio = window.devicePixelRatio || 1;
  if (run.windowOpen) {
    run.program._vod_lay_out(Math.round(area.width * area.ratio),
                             Math.round(area.height * area.ratio));
  }
  placeEndPanel();
}

export function placeCanvas(x, y, width, height) {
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
  onNewCanvas(canvas.getContext("2d", { alpha: false }));
  placeEndPanel();
}

// The end panel goes below the field where there is room for it, else over the field's lowest
// quarter, which no end screen draws on.
export function placeEndPanel() {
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

// Called once by the page at start: the layout follows the page's size, its turning and its
// device pixel ratio; newCanvas is told of each new drawing context.
export function followPage(newCanvas) {
  onNewCanvas = newCanvas;
  new ResizeObserver(() => layOut()).observe(stage);
  window.addEventListener("orientationchange", () => layOut());
  // A new device pixel ratio (zoom, another screen) resizes nothing in CSS pixels.
  (function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
      .addEventListener("change", () => { layOut(); watchRatio(); }, { once: true });
  })();
}
