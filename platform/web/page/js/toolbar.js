// The page's own controls for the player, beside the keys: pause, sound and fullscreen buttons
// (44 CSS pixels or more, named for screen readers, pressed while their state is on). Pause and
// sound ask the host for the same action as P and M (the host keeps their state and says it back
// in showState); fullscreen is the page's own, as F11 is.
import { toggleFullscreen } from "./fullscreen.js";
import { button, input } from "./input.js";
import { afterLayout, area, fieldBox, room } from "./layout.js";
import { run } from "./run.js";
import { sound } from "./sound.js";

const toolbar = document.getElementById("toolbar");
const pauseButton = document.getElementById("pause-button");
const muteButton = document.getElementById("mute-button");
const fullscreenButton = document.getElementById("fullscreen-button");

// A button pressed with the mouse or a touch gives the focus back, so that Enter and Space go to
// the game again; from the keyboard it keeps it.
function onPress(element, action) {
  element.addEventListener("click", (event) => {
    action();
    if (event.detail > 0) element.blur();
  });
}

// The host's pause and sound states, as the buttons show them.
export function showState(paused, muted) {
  pauseButton.setAttribute("aria-pressed", String(Boolean(paused)));
  muteButton.setAttribute("aria-pressed", String(Boolean(muted)));
}

// Called as the run moves on: the buttons show once the game runs; once it is over only
// fullscreen is left.
export function showFor(phase) {
  toolbar.classList.toggle("gone", !run.windowOpen);
  pauseButton.classList.toggle("gone", phase === "over");
  muteButton.classList.toggle("gone", phase === "over");
}

const size = 44;
const gap = 8;

// The buttons go in the room beside the field at its top right where there is room for them:
// a column in the bar on the right, or a row above or below the field; else a column over the
// field's right edge, where only the ball passes.
function place() {
  const space = room();
  const long = 3 * size + 2 * gap;
  let left;
  let top;
  let upright = true;
  if (space.right >= size + 2 * gap) {
    left = fieldBox.left + fieldBox.width + (space.right - size) / 2;
    top = fieldBox.top + gap;
  } else if (space.above >= size + 2 * gap || space.below >= size + 2 * gap) {
    upright = false;
    top = space.above >= size + 2 * gap ? (space.above - size) / 2
      : fieldBox.top + fieldBox.height + (space.below - size) / 2;
  } else {
    left = fieldBox.left + fieldBox.width - size - gap;
    top = fieldBox.top + (fieldBox.height - long) / 2;
  }
  toolbar.classList.toggle("upright", upright);
  // A row ends at the field's right edge, however many of its buttons show.
  Object.assign(toolbar.style, {
    left: upright ? `${Math.max(left, 0)}px` : "",
    right: upright ? "" : `${Math.max(area.width - fieldBox.left - fieldBox.width + gap, 0)}px`,
    top: `${Math.max(top, 0)}px`,
  });
}

// Called once by the page at start.
export function listenToButtons() {
  afterLayout(place);
  onPress(pauseButton, () => input.press(button.pause));
  onPress(muteButton, () => {
    sound.start(); // a press starts sound, as a key does
    input.press(button.mute);
  });
  onPress(fullscreenButton, toggleFullscreen);
  const showFullscreen = () => {
    const element = document.fullscreenElement ?? document.webkitFullscreenElement;
    fullscreenButton.setAttribute("aria-pressed", String(Boolean(element)));
  };
  document.addEventListener("fullscreenchange", showFullscreen);
  document.addEventListener("webkitfullscreenchange", showFullscreen);
}
