// Presenting: the canvas's pixels at heap[pixels], of which count rectangles (first row, end
// row, left column, right column, at heap32[rects]) changed, go onto the canvas.
import { hideNotice } from "./notice.js";
import { run } from "./run.js";

let context = null; // the canvas's
let image = null; // an ImageData over the program's canvas pixels

// Called by the layout whenever the canvas takes a new size.
export function useContext(newContext) {
  context = newContext;
  image = null;
}

export function present(heap, pixels, width, height, heap32, rects, count) {
  if (image === null || image.data.buffer !== heap.buffer || image.data.byteOffset !== pixels ||
      image.width !== width || image.height !== height) {
    image = new ImageData(new Uint8ClampedArray(heap.buffer, pixels, width * height * 4),
                          width, height);
  }
  for (let i = rects; i < rects + 4 * count; i += 4) {
    const [first, end, left, right] = heap32.subarray(i, i + 4);
    context.putImageData(image, 0, 0, left, first, right - left, end - first);
  }
  if (!run.firstFrameShown) {
    run.firstFrameShown = true;
    hideNotice();
  }
}
