// Offline play: every file of the page is cached when the worker installs, and served from the
// cache first, so the game starts without a network after the first visit. A new build has a
// new cache name (the hash of its files), which replaces the old cache when it takes over.
"use strict";

const CACHE = "lanerush-@LR_BUILD_HASH@";
const FILES = [@LR_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("lanerush-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The address's options (?seed=1) do not change the files.
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request).then((response) => {
        // A language's fonts are fetched when it is chosen, and kept for offline play.
        if (response.ok && new URL(request.url).pathname.includes("/fonts/")) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })));
});
