// vod's service worker: keeps the page's files so that, once loaded, the page plays without a
// network and can be started from a phone's home screen. The build writes in the version (a
// hash of the files) and the list of files; a new build is a new cache, and the old one goes.
"use strict";

const cacheName = "vod-@VERSION@";
const files = [@FILES@];

self.addEventListener("install", (event) => {
  // Past the browser's own cache, so that the files kept are the ones of this version.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith("vod-") && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept files first; anything else from the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
