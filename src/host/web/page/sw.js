// Keeps the page's files for playing offline: this build's files, fetched
// when the worker is installed, in a cache named for the build; the caches
// of older builds go once this one is active.  The page's files come from
// the cache (its address may carry ?clock= and the like), anything else from
// the network.  A new build is taken only at a start, never under a game
// being played: its worker waits until the page asks it to take over, which
// the page does only before its game has shown anything (else at the next
// start), so a game in progress keeps the build it started with.
'use strict';

const Version = '@KELPAR_VERSION@';
const Files = [@KELPAR_FILES@];
const Cache = 'kelpar-' + Version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache)
    .then((cache) => cache.addAll(Files.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => { if (!self.registration.active) return self.skipWaiting(); }));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kelpar-') && name !== Cache)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(Cache)
    .then((cache) => cache.match(request, { ignoreSearch: true })
      .then((kept) => kept || (request.mode === 'navigate' ? cache.match('index.html') : undefined)))
    .then((kept) => kept || fetch(request)));
});
