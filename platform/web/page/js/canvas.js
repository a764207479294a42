// Presenting: the program hands over the canvas's pixels at heap[pixels] with the rectangles of
// them that changed (first row, end row, left column, right column, at heap32[rects]); they go
// onto the canvas once a display frame, at its animation frame, however many frames the program
// drew since. The game draws 66 frames a second and a screen shows 60 or so: putting each would
// cost a copy for a picture that is never seen.
import { hideNotice } from "./notice.js";
import { run } from "./run.js";

let context = null; // the canvas's
let image = null; // an ImageData over the program's canvas pixels
let source = { pixels: 0, width: 0, height: 0 };
// The rectangles changed since the last animation frame, four numbers each.
let pending = [];
let scheduled = false;

// Called by the layout whenever the canvas takes a new size: what was pending was for the old
// one, and the host hands over the whole picture at the new size.
export function useContext(newContext) {
  context = newContext;
  image = null;
  pending = [];
}

export function present(heap, pixels, width, height, heap32, rects, count) {
  if (pixels !== source.pixels || width !== source.width || height !== source.height) {
    source = { pixels, width, height };
    image = null;
  }
  for (let i = rects; i < rects + 4 * count; ++i) pending.push(heap32[i]);
  if (!scheduled) {
    scheduled = true;
    requestAnimationFrame(put);
  }
}

// The rectangles pending, sorted by their first row, those that share or touch rows joined.
function joined() {
  const rects = [];
  for (let i = 0; i < pending.length; i += 4) rects.push(pending.slice(i, i + 4));
  rects.sort((a, b) => a[0] - b[0]);
  const out = [];
  for (const rect of rects) {
    const last = out[out.length - 1];
    if (last !== undefined && rect[0] <= last[1]) {
      last[1] = Math.max(last[1], rect[1]);
      last[2] = Math.min(last[2], rect[2]);
      last[3] = Math.max(last[3], rect[3]);
    } else {
      out.push(rect);
    }
  }
  return out;
}

function put() {
  scheduled = false;
  if (pending.length === 0 || context === null) return;
  // The memory may have grown since the program handed the pixels over: its views are new then.
  const { buffer } = run.program.HEAPU8;
  const { pixels, width, height } = source;
  if (image === null || image.data.buffer !== buffer) {
    image = new ImageData(new Uint8ClampedArray(buffer, pixels, width * height * 4), width, height);
  }
  for (const [first, end, left, right] of joined()) {
    context.putImageData(image, 0, 0, left, first, right - left, end - first);
  }
  pending = [];
  if (!run.firstFrameShown) {
    run.firstFrameShown = true;
    hideNotice();
    window.vodStart.loaded();
  }
}
