// The host's sign (paused, muted...) over the canvas: the host lays its box out on the canvas's
// pixels (platform/controls/signs.h) with the text measured here, in the game's Kai face, and the
// page draws it there above the picture. It is also what a screen reader hears.
import { glyphs } from "./glyphs.js";
import { area, fieldBox } from "./layout.js";

const box = document.getElementById("sign");

function colour(rgb) {
  return `#${rgb.toString(16).padStart(6, "0")}`;
}

export const sign = {
  // The text's width and the face's cell height at a CreateFontA height, in canvas pixels.
  measure(text, family, height) {
    const { name, size, cell } = glyphs.faceAt(family, height);
    const drawing = glyphs.drawing(name, size);
    return [Math.round(drawing.measureText(text).width), cell];
  },
  // place: left, top, width, height, rim, text left, text top on the canvas's pixels.
  show(text, family, height, place, ground, rim, ink) {
    const [left, top, width, boxHeight, rimWidth, textLeft, textTop] = place;
    const { name, size, cell } = glyphs.faceAt(family, height);
    const css = (pixels) => `${pixels / area.ratio}px`;
    Object.assign(box.style, {
      left: `${fieldBox.left + left / area.ratio}px`, top: `${fieldBox.top + top / area.ratio}px`,
      width: css(width), height: css(boxHeight), borderWidth: css(rimWidth),
      borderColor: colour(rim), background: colour(ground), color: colour(ink),
      fontFamily: `"${name}", serif`, fontSize: css(size), lineHeight: css(cell),
      paddingLeft: css(textLeft - left - rimWidth), paddingTop: css(textTop - top - rimWidth),
    });
    box.textContent = text;
    box.classList.add("shown");
  },
  hide() {
    box.classList.remove("shown");
    box.textContent = "";
  },
};
