// The page's replay: a page opened with a recording's link (js/recording_link.js) replays it. The
// link is unpacked while the page loads, and the program, once started, takes the bytes
// (replayLength, takeReplay) and reads them itself. A link that does not unpack, or a recording
// the program refuses, is said on the page in place of the game, and nothing plays. While the
// replay runs a label beside the field says so, with its speed (F plays it four times as fast).
import { afterLayout, fieldBox, room } from "./layout.js";
import { line } from "./notice.js";
import { fragmentKey, LinkRefusal, payloadIn, recordingIn } from "./recording_link.js";
import { run } from "./run.js";

const label = document.getElementById("replay-label");
const notice = document.getElementById("notice");

const payload = payloadIn(location.hash);
run.replay = payload !== null;
let bytes = null;
let speed = 1;

// The page again without a recording: a live run.
export function playLive() {
  history.replaceState(null, "", location.pathname + location.search);
  location.reload();
}

// The page again with a recording's payload: its replay.
export function watch(recording) {
  history.replaceState(null, "", fragmentKey + recording);
  location.reload();
}

// The recording cannot be replayed: the page says why in place of the game, with a way to play.
function refuse(why) {
  run.failed = true; // nothing else is said over it
  notice.classList.remove("gone");
  notice.setAttribute("role", "alert");
  const detail = document.createElement("p");
  detail.className = "detail";
  detail.textContent = why; // text, never markup: it may quote the link
  const play = document.createElement("button");
  play.type = "button";
  play.append(line("", "开始新游戏", "Play a game"));
  play.addEventListener("click", playLive);
  notice.replaceChildren(line("failure", "这个录像无法回放", "This recording cannot be replayed."),
                         detail, play);
  play.focus();
}

// Just below or above the field's left end where there is room, else over its lower left corner,
// under the floor line, where no screen draws.
function place() {
  const space = room();
  const height = Math.max(12, Math.min(18, fieldBox.height / 30));
  const left = `${fieldBox.left + Math.max(8, fieldBox.width * 0.02)}px`;
  const css = { fontSize: `${height}px`, left, top: "" };
  if (space.below >= 2 * height) {
    css.top = `${fieldBox.top + fieldBox.height + 0.3 * height}px`;
  } else if (space.above >= 2 * height) {
    css.top = `${fieldBox.top - 1.7 * height}px`;
  } else {
    const small = Math.min(height, fieldBox.height * 0.03);
    Object.assign(css, { left: `${fieldBox.left + fieldBox.width * 0.02}px`,
                         top: `${fieldBox.top + fieldBox.height * 0.955}px`,
                         fontSize: `${small}px` });
  }
  Object.assign(label.style, css);
}

export const replay = {
  // The link's payload, or null when the page plays live.
  payload,
  // Whether the program is to start: false once a link that does not unpack has been refused.
  ready: payload === null ? Promise.resolve(true) : recordingIn(payload).then((recording) => {
    bytes = recording;
    return true;
  }, (error) => {
    refuse(error instanceof LinkRefusal ? error.message : "The link could not be unpacked.");
    return false;
  }),
  // The program's calls: the recording's length (-1: none), its bytes into heap[at], why it
  // cannot be replayed, the speed it is played at.
  length: () => (bytes === null ? -1 : bytes.length),
  take(heap, at, length) {
    heap.set(bytes.subarray(0, length), at);
  },
  refused: refuse,
  setSpeed(newSpeed) {
    speed = newSpeed;
    this.show();
  },
  // Called as the run moves on: the label shows while a replay's window is open, until its end.
  show() {
    label.classList.toggle("shown", run.replay && run.windowOpen && run.phase !== "over");
    label.replaceChildren(...(speed > 1 ? line("", `回放 ×${speed}`, `Replay, ${speed} times as fast`)
      : line("", "回放", "Replay")).childNodes);
    place();
  },
};

// Called once by the page at start. A link pasted into the address bar of the page already open
// changes only its fragment, which loads nothing: the page is loaded again for it, as it is when
// a replay's link goes.
export function followLinks() {
  afterLayout(place);
  window.addEventListener("hashchange", (event) => {
    if (payloadIn(new URL(event.oldURL).hash) !== null || payloadIn(location.hash) !== null) {
      location.reload();
    }
  });
}
