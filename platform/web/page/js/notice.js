// What the page says in words around the game: the loading notice with its progress, and the
// failure that replaces it. Each line is in the game's language with English beside it.
import { run } from "./run.js";

const notice = document.getElementById("notice");

export function line(className, chinese, english, extra = "") {
  const p = document.createElement("p");
  if (className) p.className = className;
  const zh = document.createElement("span");
  zh.lang = "zh-Hans";
  zh.textContent = chinese;
  const en = document.createElement("span");
  en.lang = "en";
  en.textContent = english;
  p.append(zh, " ", en);
  if (extra) p.append(" ", extra);
  return p;
}

// Something the game needs failed: the notice says so over the page, and stays.
export function fail(english, detail) {
  run.failed = true;
  notice.classList.remove("gone");
  notice.replaceChildren(line("failure", "游戏无法加载", "The game could not be loaded."),
                         line("", "", english));
  if (detail) {
    const p = document.createElement("p");
    p.className = "detail";
    p.textContent = String(detail);
    notice.append(p);
  }
}

export function showProgress(fraction) {
  notice.querySelector("#progress div").style.width = `${Math.round(fraction * 100)}%`;
}

// The first frame is shown: the loading notice goes, unless it says what failed.
export function hideNotice() {
  if (!run.failed) notice.classList.add("gone");
}
