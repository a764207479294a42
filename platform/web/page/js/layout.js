// The page's layout: its room for the field is the visible viewport, less the touch buttons'
// strip in a touch screen's portrait. The program places the field in it (in device pixels, so
// that the canvas's own pixels are the screen's) and sizes the canvas (placeCanvas); what the
// page puts around the field (its buttons, the hint, the end panel) follows (afterLayout).
import { run } from "./run.js";

const stage = document.getElementById("stage");
const canvas = document.getElementById("field");
const controls = document.getElementById("controls");

export const touchScreen = navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches;
// The room for the field, in CSS pixels, and the device's pixels to a CSS pixel.
export const area = { width: 1, height: 1, ratio: 1 };
// Where the field is, in CSS pixels.
export const fieldBox = { left: 0, top: 0, width: 0, height: 0 };
// Called with the canvas's new drawing context whenever its size changes.
let onNewCanvas = () => {};
const followers = [];

// Called by each module that places something around the field: place() runs after every layout.
export function afterLayout(place) {
  followers.push(place);
}

function placeFollowers() {
  for (const place of followers) place();
}

// The room around the field on each side, in CSS pixels.
export function room() {
  return {
    left: fieldBox.left, right: area.width - fieldBox.left - fieldBox.width,
    above: fieldBox.top, below: stage.clientHeight - fieldBox.top - fieldBox.height,
  };
}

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
  placeFollowers();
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
  placeFollowers();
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
