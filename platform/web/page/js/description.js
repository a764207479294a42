// What a screen reader is told of the canvas: its name (index.html) and a description of the
// screen it shows, with the rules and the controls, in the game's language with English beside it.
import { hintLine } from "./hint.js";
import { line } from "./notice.js";
import { run } from "./run.js";

const description = document.getElementById("field-description");

const screens = {
  title: ["标题画面。", "The title screen."],
  play: ["游戏进行中。", "Play is on."],
  over: ["本局结束，结果见下方。", "The run is over: its result follows."],
};
const rules = [
  "用左右方向键移动底部的球拍，接住球，打掉全部 24 块砖（每块 5 分）即获胜；" +
    "球落到地面扣 50 分，低于 -100 分即失败。",
  "Move the paddle at the bottom with the Left and Right arrow keys (on a touch screen, hold " +
    "the left or right half; on a game pad, the D-pad or the stick) and keep the ball in play " +
    "until all 24 bricks are gone, 5 points each; a ball that reaches the floor costs 50, and " +
    "below -100 points the game is lost.",
];
const keys = [
  "P 键暂停，M 键开关声音，F11 全屏，Esc 退出。",
  "P pauses, M turns the sound off and on, F11 is fullscreen, Escape quits.",
];

const replayed = ["这是一局录像的回放：F 键四倍速播放，Esc 停止回放。",
                  "This is a replay of a recorded game: F plays it four times as fast, Escape " +
                    "stops it."];

// Called as the run moves on, and as the title's hint changes.
export function describe() {
  const lines = [screens[run.phase], rules, keys];
  if (run.replay) lines.unshift(replayed);
  else if (run.phase === "title") lines.splice(1, 0, hintLine());
  description.replaceChildren(...lines.map(([chinese, english]) => line("", chinese, english)));
}
