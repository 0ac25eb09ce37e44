// offline.js -- the page's service worker: keeps the page and the game's files, so that the
// page opens and plays without a network once it has been opened with one
'use strict';
const KEPT = 'zaf-page';
// The page's own files, fetched when the worker is installed; the game's two packed files the
// page puts here itself as it loads them.
const FILES = ['zaf.html', 'zaf.webmanifest', 'icon.png', 'quote.js', 'load.js', 'screen.js',
               'pointer.js', 'keep.js', 'page.js', 'zaf.js'];
const PACKED = ['zaf.wasm.gz', 'zaf-data.tar.gz'];
const OURS = new Set(FILES.concat(PACKED).map((file) => new URL(file, self.registration.scope).href));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(KEPT).then((cache) => cache.addAll(FILES))
                        .then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// The network first, so that a new build is seen as soon as it is served; what it brings is kept
// for the next time it cannot be reached. The page's address is kept without its query.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = '';
  if (request.method !== 'GET' || !OURS.has(url.href))
    return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(KEPT).then((cache) => cache.put(url.href, copy)));
    }
    return response;
  }, () => caches.open(KEPT).then((cache) => cache.match(url.href)).then((kept) => {
    if (!kept)
      throw new TypeError('not kept for use without a network: ' + url.pathname);
    return kept;
  })));
});
