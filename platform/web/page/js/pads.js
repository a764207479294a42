// Game pads, polled at the start of each frame's wait, mapped as the native game maps them:
// A and Start are Enter, Back is Escape, the D-pad's and the left stick's sides Left and
// Right. The stick holds a side past half its travel and lets go under a third, so that a
// stick resting near the threshold does not chatter.
import { input, touches, vk } from "./input.js";
import { run } from "./run.js";

export const pads = {
  seen: false, // the browser lists pads only once one has been used
  held: new Set(), // sources held by pad controls
  poll() {
    if (!this.seen || run.phase === "over" || !navigator.getGamepads) return;
    const holding = new Set();
    for (const pad of navigator.getGamepads()) {
      if (!pad || !pad.connected) continue;
      const pressed = (i) => pad.mapping === "standard" && i < pad.buttons.length &&
                             pad.buttons[i].pressed;
      const prefix = `pad ${pad.index} `;
      const x = pad.axes.length > 0 ? pad.axes[0] : 0;
      const stick = (side, sign) =>
        sign * x > (this.held.has(prefix + side) ? 0.336 : 0.5);
      const controlsDown = [
        ["a", pressed(0), vk.enter], ["start", pressed(9), vk.enter],
        ["back", pressed(8), vk.escape],
        ["pad left", pressed(14), vk.left], ["pad right", pressed(15), vk.right],
        ["stick left", stick("stick left", -1), vk.left],
        ["stick right", stick("stick right", 1), vk.right],
      ];
      for (const [name, down, key] of controlsDown) {
        if (!down) continue;
        holding.add(prefix + name);
        input.hold(prefix + name, key);
      }
    }
    for (const source of this.held) if (!holding.has(source)) input.release(source);
    this.held = holding;
    touches.show();
  },
};
window.addEventListener("gamepadconnected", () => { pads.seen = true; });
