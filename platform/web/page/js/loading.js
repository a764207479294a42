// Loading: every file the program needs is fetched at once as the page starts (vod.js, vod.wasm,
// the sound maker's two, the fonts), each checked against the size and hash index.html gives it,
// with one progress bar over all their bytes and a limit on how long any of them may go without a
// byte arriving. Whatever fails is said by name, with a retry (vodStart in index.html).
import { glyphs } from "./glyphs.js";
import { madeSounds } from "./made_sounds.js";
import { fail, showProgress } from "./notice.js";

// File -> {size, hash}: the build's, as index.html carries it.
const listingText = document.getElementById("build-files").textContent;
const listing = JSON.parse(listingText);
const total = Object.values(listing).reduce((sum, file) => sum + file.size, 0);
const received = new Map();

class LoadFailure extends Error {
  constructor(message, detail) {
    super(message);
    this.detail = detail;
  }
}

function noteProgress(name, bytes) {
  received.set(name, bytes);
  let sum = 0;
  for (const count of received.values()) sum += count;
  showProgress(Math.min(sum / total, 1));
}

// The file's bytes as one fetch gives them, with the browser's cache used as cache says. It
// fails when nothing arrives for the stall limit, from the request on.
async function fetchOnce(name, cache) {
  const limit = window.vodStart.stallLimit;
  const controller = new AbortController();
  let stalled = false;
  let timer = 0;
  const waitForMore = () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      stalled = true;
      controller.abort();
    }, limit);
  };
  waitForMore();
  try {
    const response = await fetch(name, { cache, signal: controller.signal });
    if (!response.ok) {
      throw new LoadFailure(`${name} could not be fetched: HTTP ${response.status}.`);
    }
    const reader = response.body.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      waitForMore();
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
      noteProgress(name, length);
    }
    const bytes = new Uint8Array(length);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    return bytes;
  } catch (error) {
    if (error instanceof LoadFailure) throw error;
    if (stalled) {
      throw new LoadFailure(`${name} stalled: nothing arrived for ${limit / 1000} s.`);
    }
    throw new LoadFailure(`${name} could not be fetched.`, error);
  } finally {
    clearTimeout(timer);
  }
}

function base64(bytes) {
  let text = "";
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

// Whether the bytes are the build's file. Where the browser has no digest (a page served over
// plain HTTP from another machine), the size is all the page can check.
async function matches(name, bytes) {
  const expected = listing[name];
  if (bytes.length !== expected.size) return false;
  if (!window.crypto || !crypto.subtle) return true;
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return `sha256-${base64(digest)}` === expected.hash;
}

// A file as this page's build made it. The browser's cache is asked first whether its copy is
// still the server's; a copy that does not match is fetched again from the server itself (its
// cache may hold another version with a later date than the server's, as after a rollback). A
// file that still does not match is another version's, or cut off: an upload under way.
async function fetchFile(name) {
  let bytes = await fetchOnce(name, "no-cache");
  if (await matches(name, bytes)) return bytes;
  if (!navigator.serviceWorker || !navigator.serviceWorker.controller) {
    bytes = await fetchOnce(name, "reload");
    if (await matches(name, bytes)) return bytes;
  }
  throw new LoadFailure(`${name} is damaged or incomplete: it does not match this page's ` +
                        "version (the site may be in the middle of an update).");
}

// Without a service worker, this page may come from the browser's cache while the server holds
// another version (a rollback's files are older, so no date says the cached page is stale): the
// server's index.html is fetched past the cache, which takes it in, and a page that differs is
// loaded again, once.
async function loadAgainIfStale() {
  if (navigator.serviceWorker && navigator.serviceWorker.controller) return;
  const key = "vod.loaded-again-for";
  try {
    const response = await fetch("./", { cache: "reload" });
    const text = await response.text();
    const found = new DOMParser().parseFromString(text, "text/html")
      .getElementById("build-files");
    if (found === null || found.textContent === listingText) return;
    if (sessionStorage.getItem(key) === found.textContent) return; // tried already
    sessionStorage.setItem(key, found.textContent);
    location.reload();
  } catch {
    // no network or no storage: this page's version it is
  }
}

function report(error) {
  if (error instanceof LoadFailure) fail(error.message, error.detail);
  else fail("The page stopped on an error.", error);
}

// vod.js's factory, run from its fetched bytes.
function runScript(bytes) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = URL.createObjectURL(new Blob([bytes], { type: "text/javascript" }));
    script.onerror = () => reject(new LoadFailure("vod.js could not be run."));
    script.onload = () => {
      if (typeof vodProgram !== "function") {
        reject(new LoadFailure("vod.js is damaged or incomplete."));
        return;
      }
      resolve(vodProgram);
    };
    document.body.append(script);
  });
}

// Called once by the page at start: fetches everything and starts the program with the page's
// host object once vod.js, vod.wasm and the fonts are in and startAllowed (a promise) is true
// (false: the page says why nothing plays); the sounds are made meanwhile.
export function load(host, startAllowed) {
  if (typeof WebAssembly !== "object") {
    fail("This browser does not run WebAssembly.");
    return;
  }
  loadAgainIfStale();
  const file = (name) => fetchFile(name);
  const compiled = file("vod.wasm").then((bytes) => WebAssembly.compile(bytes).catch((error) => {
    throw new LoadFailure("vod.wasm is damaged or incomplete.", error);
  }));
  const factory = file("vod.js").then(runScript);
  const fonts = Object.keys(listing).filter((name) => name.endsWith(".woff2"));
  const faces = Promise.all([file("fonts/faces.json"), ...fonts.map(file)])
    .then(([json, ...files]) => glyphs.load(json, new Map(fonts.map((name, i) => [name, files[i]])))
      .catch((error) => {
        throw new LoadFailure("The game's fonts (fonts/) could not be used.", error);
      }));
  Promise.all([file("sounds.js"), file("sounds.wasm")])
    .then(([script, wasm]) => madeSounds.start(script, wasm)).catch(report);
  Promise.all([compiled, factory, faces, startAllowed]).then(([module, program, , allowed]) => {
    if (!allowed) return;
    program({
      page: host,
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(module, imports).then((instance) => done(instance, module),
                                                      (error) => report(new LoadFailure(
                                                        "vod.wasm could not be started.", error)));
        return {};
      },
      onAbort: (what) => fail("The game stopped on an error.", what),
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    }).catch((error) => fail("The game stopped on an error.", error));
  }).catch(report);
}
