// The end-of-run panel: whether the run was won or lost, its effective score and the best
// effective score of the games won in this browser, in a dialog that takes the focus (so that a
// screen reader announces it). A run in which a cheat key was used is not counted as a best; a
// browser without storage keeps no best, and the panel says nothing of one. Play again starts the
// next run: its button, Enter wherever the focus is, or a game pad's A or Start.
import { afterLayout, area, fieldBox, room } from "./layout.js";
import { line } from "./notice.js";
import { run } from "./run.js";

const endPanel = document.getElementById("end");
const controls = document.getElementById("controls");

const bestKey = "vod.best-effective-score";
// The browser's storage, or null where it is turned off or refuses to keep anything.
function storage() {
  try {
    const probe = "vod.storage-works";
    localStorage.setItem(probe, "1");
    localStorage.removeItem(probe);
    return localStorage;
  } catch {
    return null;
  }
}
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

function playAgain() {
  location.reload();
}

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

// The run is over: its exit status, what the last screen said (its texts, a line each), the last
// effective score of play and whether a cheat key reached play.
export function finished(status, screenTexts, scoreText, cheated) {
  const texts = screenTexts.split("\n");
  const won = texts.includes("YOU WIN!");
  const lost = texts.includes("YOU LOSE!");
  const number = /(-?\d+(?:\.\d+)?)\s*$/.exec(scoreText);
  const score = number ? parseFloat(number[1]) : null;
  const lines = [];
  if (won) lines.push(line("outcome", "获胜", "You won"));
  else if (lost) lines.push(line("outcome", "失败", "You lost"));
  else if (status === 27) lines.push(line("outcome", "已退出游戏", "You left the game"));
  else if (status === 1) lines.push(line("outcome", "游戏无法开始", "The game could not start"));
  else lines.push(line("outcome", "游戏结束", "The game was closed"));
  lines[0].id = "end-outcome";
  const details = document.createElement("div");
  details.id = "end-details";
  if ((won || lost) && score !== null) {
    details.append(line("score", "有效分数", "Effective score", score.toFixed(1)));
  }
  if (cheated && (won || lost)) {
    details.append(line("cheated", "本局用了作弊键，不计最高分", "Cheat keys were used: not a best"));
  }
  const kept = storage();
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
  const again = document.createElement("button");
  again.type = "button";
  again.append(line("", "再玩一次", "Play again"));
  again.addEventListener("click", playAgain);
  endPanel.replaceChildren(...lines, details, again);
  endPanel.classList.add("shown");
  controls.classList.add("hidden");
  place();
  again.focus();
  window.addEventListener("keydown", (event) => {
    if ((event.code === "Enter" || event.code === "NumpadEnter") && !event.repeat) {
      event.preventDefault();
      playAgain();
    }
  });
  watchPads();
}
