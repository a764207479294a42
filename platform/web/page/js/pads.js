// Game pads as the host reads them at the start of each frame's wait (pads_web.cpp, which maps
// their controls to keys with the platform's thresholds): the pads in the standard mapping, with
// the buttons the game uses and the left stick across.
import { run } from "./run.js";

// The buttons' places in the standard mapping, in the order of the host's bits.
const buttons = [0 /* A */, 9 /* Start */, 8 /* Back */, 14 /* D-pad left */, 15 /* right */];

export const pads = {
  seen: false, // the browser lists pads only once one has been used
  // Each readable pad into heap32 from at: its index, its buttons (a bit each) and its left stick
  // across (-32768 to 32767); how many, at most most.
  read(heap32, at, most) {
    if (!this.seen || run.phase === "over" || !navigator.getGamepads) return 0;
    let count = 0;
    for (const pad of navigator.getGamepads()) {
      if (count === most) break;
      if (!pad || !pad.connected || pad.mapping !== "standard") continue;
      let held = 0;
      buttons.forEach((button, bit) => {
        if (button < pad.buttons.length && pad.buttons[button].pressed) held |= 1 << bit;
      });
      const x = pad.axes.length > 0 ? Math.min(Math.max(pad.axes[0], -1), 1) : 0;
      heap32.set([pad.index, held, Math.round(x * 32767)], at + 3 * count);
      ++count;
    }
    return count;
  },
};
window.addEventListener("gamepadconnected", () => { pads.seen = true; });
