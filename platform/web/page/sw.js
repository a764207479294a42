// vod's service worker: keeps the page's files so that, once loaded, the page plays without a
// network and can be started from a phone's home screen. The build writes in the version (a
// hash of the files) and the hash of every file. A new build is a new cache, filled only with
// files that match this list whole: an upload caught half-way (a file partly written, or still
// the old one) fails the install, and the page keeps the version it has until the next try finds
// the upload complete. The old cache goes once the new one is complete. Files are fetched past
// the browser's cache, so that a new version is found by its content, never by dates.
"use strict";

const cacheName = "vod-@VERSION@";
// File -> its SHA-256, as Subresource Integrity writes it.
const files = @FILES@;

function base64(bytes) {
  let text = "";
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

// The file from the server itself, past the browser's cache and without asking whether it
// changed since a date (a rollback's files are older than those they replace), and its hash.
async function fetchChecked(name) {
  const response = await fetch(new Request(name, { cache: "reload" }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", body));
  if (`sha256-${base64(digest)}` !== files[name]) {
    throw new Error(`${name} does not match this version (an upload under way?)`);
  }
  const headers = new Headers(response.headers);
  return new Response(body, { status: response.status, statusText: response.statusText, headers });
}

// Every file first, checked; only then into the cache, so that none is kept alone.
async function fillCache() {
  const names = Object.keys(files);
  const responses = await Promise.all(names.map(fetchChecked));
  const cache = await caches.open(cacheName);
  await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
}

self.addEventListener("install", (event) => {
  event.waitUntil(fillCache().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith("vod-") && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept files first; anything else from the network. A page whose load failed empties the
// cache and loads from the network (vodStart in index.html): the cache is filled again, checked,
// while it plays.
let refilling = null;
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith((async () => {
    const kept = await caches.match(event.request, { cacheName, ignoreSearch: true });
    if (kept) return kept;
    if (refilling === null && !(await caches.has(cacheName))) {
      refilling = fillCache().catch(() => caches.delete(cacheName)).finally(() => {
        refilling = null;
      });
      event.waitUntil(refilling);
    }
    return fetch(event.request);
  })());
});
