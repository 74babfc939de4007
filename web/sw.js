// Keeps the game playable offline: every file of one version in one cache, named after the
// version. A new version is fetched whole in the background while the old one keeps serving;
// it takes over only when the page asks for it at its next start, before the game loads, so a
// running game never gets files of two versions.
"use strict";
const VERSION = "@BREVON_VERSION@";
const CACHE = "brevon-" + VERSION;
// Every file but the picture packs, then the packs of each picture set: a worker keeps those of
// the set its page uses (registered as sw.js?set=2x), never both.
const FILES = [@BREVON_FILES@];
const SET_FILES = {@BREVON_SET_FILES@};
const SET = new URL(self.location.href).searchParams.get("set");
const KEPT = FILES.concat(SET_FILES[SET] || SET_FILES["1x"]);

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // Past the HTTP cache: a stale file must not be kept under the new version's name.
    cache.addAll(KEPT.map((f) => new Request(f, {cache: "no-cache"})))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("brevon-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page, starting, finds a new version waiting: it asks for it before it loads anything else.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
  if (event.data === "version" && event.source) event.source.postMessage({version: VERSION});
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page under any query ("?seed=1") is the one page.
  const key = request.mode === "navigate" ? "index.html" : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, {ignoreSearch: true}))
    .then((hit) => hit || fetch(request)));
});
