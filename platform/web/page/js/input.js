// The player's input as the program's keys: every key, touch and the mouse is a source holding one
// virtual key; a virtual key goes down with the first source that holds it and up with the last.
// The program takes the events from the queue when it polls (HostPoll), where the host keeps its
// own keys (pause, sound, fullscreen) and adds the game pads' controls. The page's buttons queue
// their actions here too.
import { wake } from "./clock.js";
import { run } from "./run.js";
import { sound } from "./sound.js";

// The program's virtual keys.
export const vk = { enter: 0x0D, escape: 0x1B, left: 0x25, right: 0x27 };
// The virtual keys of the keys a player may press, by KeyboardEvent.code.
export const virtualKeys = (() => {
  const keys = {
    Enter: 0x0D, NumpadEnter: 0x0D, Escape: 0x1B, Space: 0x20, Backspace: 0x08, Tab: 0x09,
    ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
    ShiftLeft: 0x10, ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11,
    AltLeft: 0x12, AltRight: 0x12, Pause: 0x13, PageUp: 0x21, PageDown: 0x22, End: 0x23,
    Home: 0x24, Insert: 0x2D, Delete: 0x2E,
  };
  for (let i = 1; i <= 12; ++i) keys["F" + i] = 0x6F + i;
  for (let i = 0; i < 26; ++i) keys["Key" + String.fromCharCode(65 + i)] = 65 + i;
  for (let i = 0; i < 10; ++i) keys["Digit" + i] = 48 + i;
  return keys;
})();
// Keys the browser would act on itself (help, find, scrolling) while the game has them.
// F11 the host takes for the page's own fullscreen.
const keptFromBrowser = new Set(["F1", "F2", "F3", "F11", "ArrowLeft", "ArrowUp", "ArrowRight",
                                 "ArrowDown", "Space", "Enter", "Escape", "Tab", "Backspace"]);

// An event: the virtual key (or the button's number) in the low byte, the kind above it, and
// whether Alt was held above that (input_web.cpp).
const kind = { keyDown: 1, keyRepeat: 2, keyUp: 3, close: 4, button: 5 };
const altHeld = 1 << 16;
// The page's buttons, as the host knows them.
export const button = { pause: 1, mute: 2 };
export const input = {
  queue: [],
  holders: new Map(), // source -> virtual key
  heldBy(virtualKey, except) {
    for (const [source, key] of this.holders) if (source !== except && key === virtualKey) return true;
    return false;
  },
  push(event) {
    this.queue.push(event);
    wake("input");
  },
  hold(source, virtualKey, repeat = false, alt = false) {
    const before = this.holders.get(source);
    const flags = alt ? altHeld : 0;
    if (before === virtualKey) {
      if (repeat) this.push(flags | (kind.keyRepeat << 8) | virtualKey);
      return;
    }
    if (before !== undefined) this.release(source);
    const again = this.heldBy(virtualKey, source);
    this.holders.set(source, virtualKey);
    this.push(flags | ((again ? kind.keyRepeat : kind.keyDown) << 8) | virtualKey);
  },
  release(source) {
    const virtualKey = this.holders.get(source);
    if (virtualKey === undefined) return;
    this.holders.delete(source);
    if (!this.heldBy(virtualKey)) this.push((kind.keyUp << 8) | virtualKey);
  },
  // One of the page's buttons was pressed: the host acts on it as on its key.
  press(which) { this.push((kind.button << 8) | which); },
  // Without the focus, or hidden, no releases arrive: a held key would stay down for good.
  releaseAll() {
    for (const source of [...this.holders.keys()]) this.release(source);
    touches.show();
  },
  next() { return this.queue.length > 0 ? this.queue.shift() : -1; },
};

// Touches: on the title any touch is Enter; in play a touch holds Left or Right by the half
// of the field it is on (or the button under it), and moving over the middle changes which.
export const touches = {
  buttons: [],
  canvas: null,
  keyAt(x, y) {
    if (run.phase === "title") return vk.enter;
    for (const button of this.buttons) {
      const box = button.getBoundingClientRect();
      if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
        return button.dataset.key === "left" ? vk.left : vk.right;
      }
    }
    const box = this.canvas.getBoundingClientRect();
    return x < box.left + box.width / 2 ? vk.left : vk.right;
  },
  // The buttons light up while a source holds their key.
  show() {
    for (const button of this.buttons) {
      const key = button.dataset.key === "left" ? vk.left : vk.right;
      button.classList.toggle("held", input.heldBy(key));
    }
  },
  onTouch(event) {
    // The end panel's and the page's own buttons take their own taps.
    if (run.phase === "over" || ownControl(event.target)) return;
    event.preventDefault(); // no scrolling, zooming, refreshing or menus
    for (const touch of event.changedTouches) {
      const source = "touch " + touch.identifier;
      if (event.type === "touchstart") {
        input.hold(source, this.keyAt(touch.clientX, touch.clientY));
      } else if (event.type === "touchmove") {
        const held = input.holders.get(source);
        if (held === vk.left || held === vk.right) {
          input.hold(source, this.keyAt(touch.clientX, touch.clientY));
        }
      } else {
        input.release(source);
      }
    }
    // Browsers let sound start on the end of a touch, not on its start.
    if (event.type === "touchend") sound.start();
    this.show();
  },
};

// Whether an element is one of the page's own controls (its buttons, the end panel), which act
// on their own rather than as the game's keys.
function ownControl(element) {
  return element instanceof Element && element.closest("#toolbar, #end, #notice") !== null;
}

// Called once by the page at start: the keyboard's, the stage's touches and, on the title, the
// mouse's button become input.
export function listen(stage, canvas, controls) {
  touches.buttons = [...controls.children];
  touches.canvas = canvas;
  window.addEventListener("keydown", (event) => {
    const virtualKey = virtualKeys[event.code];
    if (virtualKey === undefined || run.phase === "over") return;
    // A focused button of the page's takes Enter and Space itself.
    if (ownControl(event.target) && (event.code === "Enter" || event.code === "Space")) return;
    if (keptFromBrowser.has(event.code)) event.preventDefault();
    sound.start();
    input.hold("key " + event.code, virtualKey, event.repeat, event.altKey);
  });
  window.addEventListener("keyup", (event) => {
    if (!input.holders.has("key " + event.code)) return;
    if (keptFromBrowser.has(event.code)) event.preventDefault();
    input.release("key " + event.code);
  });
  window.addEventListener("blur", () => input.releaseAll());
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    stage.addEventListener(type, (event) => touches.onTouch(event), { passive: false });
  }
  stage.addEventListener("contextmenu", (event) => event.preventDefault());
  // A click on the title starts play, as Enter does: the mouse's button holds Enter.
  stage.addEventListener("mousedown", (event) => {
    if (event.button !== 0 || run.phase !== "title" || ownControl(event.target)) return;
    sound.start();
    input.hold("mouse", vk.enter);
  });
  window.addEventListener("mouseup", () => input.release("mouse"));
}
