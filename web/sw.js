// The service worker: keeps this version of the game in a cache of its own, so the game starts
// and plays with no network after the first visit. A new version (a new bundle.js) makes a new
// cache and removes the old one.
'use strict';
importScripts('bundle.js');

const VERSION = self.ZEZOD_BUNDLE.version;
const CACHE = 'zezod-' + VERSION;
const v = '?v=' + encodeURIComponent(VERSION);
const FILES = [
  './', 'index.html', 'zezod-page.js', 'bundle.js', 'manifest.webmanifest',
  'icons/icon-192.png', 'icons/icon-512.png',
  // The program and every data package, the late ones too: offline, the level map's pictures
  // come from here.
  ...['zezod.js', 'zezod.wasm', ...self.ZEZOD_BUNDLE.packages.map((p) => p.name)].map((f) => f + v),
];

// The install downloads the whole bundle: it waits until the page that is loading says it has
// its own downloads, so that the two do not share the connection before the game's first frame
// (at most half a minute, for an install with no page to say so).
let pageLoaded;
const loaded = new Promise((resolve) => {
  pageLoaded = resolve;
});
self.addEventListener('message', (event) => {
  if (event.data === 'zezod-loaded') pageLoaded();
});

self.addEventListener('install', (event) => {
  event.waitUntil(Promise.race([loaded, new Promise((resolve) => setTimeout(resolve, 30000))])
    .then(() => caches.open(CACHE))
    .then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('zezod-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself answers with any query (?level=3 ...); the bundle files match exactly.
  const navigation = request.mode === 'navigate';
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(navigation ? 'index.html' : request).then((hit) => hit || fetch(request))));
});
