// The window class's images: its icon becomes the page's icon, its cursor the canvas's.
const canvas = document.getElementById("field");
let cursor = "";

// The cursor the canvas shows while the program shows its cursor.
export function canvasCursor() {
  return cursor;
}

// The class's icon (isCursor 0) or cursor (isCursor 1), 0xAARRGGBB words at heap[index].
export function setImage(isCursor, heap, index, width, height, hotX, hotY) {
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
    cursor = `url(${url}) ${hotX} ${hotY}, auto`;
    canvas.style.cursor = cursor;
  } else {
    document.querySelector("link[rel=icon]").href = url;
  }
}
