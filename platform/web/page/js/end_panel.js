// The end-of-run panel: whether the run was won or lost, its effective score and the best
// effective score of the games won in this browser, in a dialog that takes the focus (so that a
// screen reader announces it). A run in which a cheat key was used is not counted as a best; a
// browser without storage keeps no best, and the panel says nothing of one. Play again starts the
// next run: its button, Enter wherever the focus is but on another of its buttons, or a game
// pad's A or Start. A run with a recording (a live one that reached play, or a replay) can be
// watched again and its link copied. After a replay the panel says how the replayed game ended,
// or that it was stopped or went out of sync, and never keeps a best; play is then a live run.
import { afterLayout, area, fieldBox, room } from "./layout.js";
import { line } from "./notice.js";
import { linkTo } from "./recording_link.js";
import { recordings } from "./recordings.js";
import { playLive, replay, watch } from "./replay.js";
import { run } from "./run.js";
import { storage } from "./storage.js";

const endPanel = document.getElementById("end");
const controls = document.getElementById("controls");

const bestKey = "vod.best-effective-score";
function bestScore(kept) {
  const best = parseFloat(kept.getItem(bestKey));
  return Number.isFinite(best) ? best : null;
}
function keepBestScore(kept, score) {
  try {
    kept.setItem(bestKey, String(score));
    return true;
  } catch {
    return false; // full
  }
}

// The panel goes below the field where there is room for it, else in a bar beside the field
// wide enough (a turned phone's), else over the field's lowest quarter, which no end screen
// draws on.
function place() {
  const space = room();
  let box;
  if (space.below >= 150) {
    box = { left: 0, top: fieldBox.top + fieldBox.height, width: area.width, height: space.below };
  } else if (Math.max(space.left, space.right) >= 160) {
    const onRight = space.right >= space.left;
    box = { left: onRight ? fieldBox.left + fieldBox.width : 0, top: fieldBox.top,
            width: onRight ? space.right : space.left, height: fieldBox.height };
  } else {
    box = { left: fieldBox.left, top: fieldBox.top + fieldBox.height * 0.72,
            width: fieldBox.width, height: fieldBox.height * 0.27 };
  }
  Object.assign(endPanel.style, {
    left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`,
    height: `${box.height}px`,
    // Its lines and its button fit.
    fontSize: `${Math.max(9, Math.min(18, (box.height - 44) / 6, box.width / 14))}px`,
  });
}
afterLayout(place);

// A live run again, after a live run or a replay.
function playAgain() {
  if (run.replay) playLive();
  else location.reload();
}

// How a replay ended, as the program says it (platform/web/record_web.h's ReplayEnd).
const replayEnd = { notReplayed: 0, asRecorded: 1, stopped: 2, outOfSync: 3 };

// A game pad's A or Start, pressed after the panel shows, plays again. Polled at each display
// frame while the panel shows: the program, which reads the pads in play, has ended.
function watchPads() {
  const held = new Set();
  const pressedNow = () => {
    const pressed = new Set();
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad || !pad.connected || pad.mapping !== "standard") continue;
      for (const button of [0, 9]) {
        if (button < pad.buttons.length && pad.buttons[button].pressed) {
          pressed.add(`${pad.index} ${button}`);
        }
      }
    }
    return pressed;
  };
  for (const control of pressedNow()) held.add(control); // held since play: not a new press
  const look = () => {
    for (const control of pressedNow()) {
      if (!held.has(control)) {
        playAgain();
        return;
      }
    }
    for (const control of [...held]) if (!pressedNow().has(control)) held.delete(control);
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// The panel's first line: how the run, or the replayed game, ended.
function outcome(won, lost, status, ended, outOfSyncFrame) {
  if (ended === replayEnd.outOfSync) {
    return [`回放中断：第 ${outOfSyncFrame} 帧与录像不同步`,
            `The replay stopped: out of sync at frame ${outOfSyncFrame}`];
  }
  if (ended === replayEnd.stopped) return ["回放已停止", "You stopped the replay"];
  if (ended === replayEnd.asRecorded) {
    if (won) return ["回放：获胜", "Replay: the game was won"];
    if (lost) return ["回放：失败", "Replay: the game was lost"];
    if (status === 27) return ["回放：退出游戏", "Replay: the player left the game"];
    return ["回放：游戏结束", "Replay: the game was closed"];
  }
  if (won) return ["获胜", "You won"];
  if (lost) return ["失败", "You lost"];
  if (status === 27) return ["已退出游戏", "You left the game"];
  if (status === 1) return ["游戏无法开始", "The game could not start"];
  return ["游戏结束", "The game was closed"];
}

function button(chinese, english, action) {
  const element = document.createElement("button");
  element.type = "button";
  element.append(line("", chinese, english));
  element.addEventListener("click", action);
  return element;
}

// The link goes to the clipboard where the browser lets the page write there; else a field in
// the button's place holds it, selected, for the player to copy.
async function copyLink(copy, payload) {
  const link = linkTo(payload);
  try {
    await navigator.clipboard.writeText(link);
    copy.replaceChildren(line("", "链接已复制", "Link copied"));
  } catch {
    const field = document.createElement("input");
    field.id = "end-link";
    field.readOnly = true;
    field.value = link;
    field.setAttribute("aria-label", "回放链接 The replay's link");
    copy.replaceWith(field);
    field.focus();
    field.select();
  }
}

// Watch again and copy link, once the run's link is to be had: the page's own for a replay, the
// recording's as it is packed for a live run.
function offerLink(buttons, details) {
  const payload = run.replay ? Promise.resolve(replay.payload) : recordings.last;
  if (payload === null) return;
  payload.then((recording) => {
    if (recording === null) {
      details.append(line("", "这一局无法做成链接", "No link can be made of this run"));
      place();
      return;
    }
    const copy = button("复制链接", "Copy link", () => copyLink(copy, recording));
    buttons.append(button("再看一遍", "Watch again", () => watch(recording)), copy);
    place();
  });
}

// The run is over: its exit status, what the last screen said (its texts, a line each), the last
// effective score of play, whether a cheat key reached play, and how a replay ended (with the
// frame at which it went out of sync).
export function finished(status, screenTexts, scoreText, cheated, ended = replayEnd.notReplayed,
                         outOfSyncFrame = 0) {
  const texts = screenTexts.split("\n");
  const won = texts.includes("YOU WIN!");
  const lost = texts.includes("YOU LOSE!");
  const number = /(-?\d+(?:\.\d+)?)\s*$/.exec(scoreText);
  const score = number ? parseFloat(number[1]) : null;
  const first = line("outcome", ...outcome(won, lost, status, ended, outOfSyncFrame));
  first.id = "end-outcome";
  const details = document.createElement("div");
  details.id = "end-details";
  const played = (won || lost) && ended !== replayEnd.outOfSync;
  if (played && score !== null) {
    details.append(line("score", "有效分数", "Effective score", score.toFixed(1)));
  }
  if (cheated && played) {
    details.append(run.replay ? line("cheated", "这一局用了作弊键", "Cheat keys were used")
      : line("cheated", "本局用了作弊键，不计最高分", "Cheat keys were used: not a best"));
  }
  // A replay is not this player's run: it keeps no best, and the panel says nothing of one.
  const kept = run.replay ? null : storage();
  if (kept !== null) {
    let best = bestScore(kept);
    if (won && !cheated && score !== null && (best === null || score > best) &&
        keepBestScore(kept, score)) {
      best = score;
      details.append(line("best", "新的最高有效分数", "A new best effective score"));
    } else if (best !== null) {
      details.append(line("best", "最高有效分数", "Best effective score", best.toFixed(1)));
    }
  }
  const again = run.replay ? button("开始新游戏", "Play a game", playAgain)
    : button("再玩一次", "Play again", playAgain);
  const buttons = document.createElement("div");
  buttons.className = "buttons";
  buttons.append(again);
  if (ended !== replayEnd.outOfSync) offerLink(buttons, details);
  endPanel.replaceChildren(first, details, buttons);
  endPanel.classList.add("shown");
  controls.classList.add("hidden");
  place();
  again.focus();
  // Enter plays again wherever the focus is, but on another of the panel's buttons, which it
  // presses, and in the link's field.
  window.addEventListener("keydown", (event) => {
    if ((event.code === "Enter" || event.code === "NumpadEnter") && !event.repeat) {
      event.preventDefault();
      const target = event.target;
      if (target instanceof HTMLButtonElement && endPanel.contains(target)) target.click();
      else if (target.id !== "end-link") playAgain();
    }
  });
  watchPads();
}
