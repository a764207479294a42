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

// Something the game needs failed: the notice says so over the page, with a retry, and stays
// (index.html's vodStart, which first tries a load that failed under the service worker once more
// from the network).
// The first failure is the one said.
export function fail(english, detail) {
  if (run.failed) return;
  run.failed = true;
  window.vodStart.fail(english, detail);
}

// The loading's progress, while the notice shows it (not once a failure has replaced it).
export function showProgress(fraction) {
  const bar = notice.querySelector("#progress div");
  if (bar !== null) bar.style.width = `${Math.round(fraction * 100)}%`;
}

// The first frame is shown: the loading notice goes, unless it says what failed.
export function hideNotice() {
  if (!run.failed) notice.classList.add("gone");
}
