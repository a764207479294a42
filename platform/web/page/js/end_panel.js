// The end-of-run panel: whether the run was won or lost, its effective score and the best
// effective score of the games won in this browser.
import { input } from "./input.js";
import { placeEndPanel } from "./layout.js";
import { line } from "./notice.js";
import { run } from "./run.js";

const endPanel = document.getElementById("end");
const controls = document.getElementById("controls");

const bestKey = "vod.best-effective-score";
function bestScore() {
  try {
    const best = parseFloat(localStorage.getItem(bestKey));
    return Number.isFinite(best) ? best : null;
  } catch {
    return null; // storage turned off
  }
}
function keepBestScore(score) {
  try {
    localStorage.setItem(bestKey, String(score));
  } catch {
    // storage turned off or full: the best score is not kept
  }
}

// The run is over: what the last screen said (its texts, a line each) and the last
// effective score of play.
export function finished(status, screenTexts, scoreText) {
  run.phase = "over";
  input.releaseAll();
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
  if ((won || lost) && score !== null) {
    lines.push(line("score", "有效分数", "Effective score", score.toFixed(1)));
  }
  let best = bestScore();
  if (won && score !== null && (best === null || score > best)) {
    best = score;
    keepBestScore(score);
    lines.push(line("best", "新的最高有效分数", "A new best effective score"));
  } else if (best !== null) {
    lines.push(line("best", "最高有效分数", "Best effective score", best.toFixed(1)));
  }
  const again = document.createElement("button");
  again.append(line("", "再玩一次", "Play again"));
  again.addEventListener("click", () => location.reload());
  endPanel.replaceChildren(...lines, again);
  endPanel.classList.add("shown");
  controls.classList.add("hidden");
  placeEndPanel();
  again.focus();
}
