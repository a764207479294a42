// What the page says in words around the game: the loading notice with its progress, and the
// failure that replaces it. Each line is in the game's language with English beside it.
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

export function fail(english, detail) {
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

export function hideNotice() {
  notice.classList.add("gone");
}
