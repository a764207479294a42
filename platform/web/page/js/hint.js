// The title's hint on how to start with the input at hand (not in a replay), in the game's
// language with English beside it: a tap on a touch screen, A once a game pad is used, else Enter
// or a click. It goes below or above the field where there is room, else over the title's empty
// lower left corner.
import { describe } from "./description.js";
import { afterLayout, fieldBox, room, touchScreen } from "./layout.js";
import { line } from "./notice.js";
import { run } from "./run.js";

const hint = document.getElementById("hint");
const texts = {
  keys: ["按回车键或点击画面开始", "Press Enter or click to start"],
  touch: ["轻触画面开始", "Tap the field to start"],
  pad: ["按 A 键开始", "Press A to start"],
};
let inputAtHand = touchScreen ? "touch" : "keys";

function place() {
  const space = room();
  const height = Math.max(12, Math.min(18, fieldBox.height / 30));
  const css = { fontSize: `${height}px`, left: "", right: "", top: "", width: "", textAlign: "" };
  if (space.below >= 2 * height || space.above >= 2 * height) {
    const below = space.below >= 2 * height;
    Object.assign(css, {
      left: `${fieldBox.left}px`, width: `${fieldBox.width}px`, textAlign: "center",
      top: `${below ? fieldBox.top + fieldBox.height + (space.below - 1.4 * height) / 2
                    : (space.above - 1.4 * height) / 2}px`,
    });
  } else {
    // The title draws nothing left of x 280 below its rules (field row 470 on).
    Object.assign(css, { left: `${fieldBox.left + fieldBox.width * 0.02}px`,
                         top: `${fieldBox.top + fieldBox.height * 0.88}px`,
                         fontSize: `${Math.min(height, fieldBox.width * 0.33 / 18)}px` });
  }
  Object.assign(hint.style, css);
}

function show() {
  hint.classList.toggle("shown", run.phase === "title" && run.windowOpen && !run.failed &&
                       !run.replay);
  const [chinese, english] = texts[inputAtHand];
  hint.replaceChildren(...line("", chinese, english).childNodes);
}

// Called as the run moves on (the hint shows only on the title) and as the player uses another
// kind of input.
export function showHint() {
  show();
  place();
}

function use(kind) {
  if (kind === inputAtHand) return;
  inputAtHand = kind;
  show();
  describe();
}

// Called once by the page at start.
export function followInput() {
  afterLayout(place);
  window.addEventListener("keydown", () => use("keys"));
  window.addEventListener("mousedown", () => use("keys"));
  window.addEventListener("touchstart", () => use("touch"), { passive: true });
  window.addEventListener("gamepadconnected", () => use("pad"));
}

// The title's hint, in Chinese and English, for the screen's description.
export function hintLine() {
  return texts[inputAtHand];
}
