// The page's service worker: it keeps the page's files in a cache of their own version on the first
// visit, and serves them from there when the network fails. A visit online gets the files from the
// server, so a new version shows at once; its service worker, a new file, keeps the new files and
// drops the old ones. The build writes the version, a hash of the files, in place of
// @web_version@.
var cacheName = 'veltrand-@web_version@';
var files = ['./', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches
      .open(cacheName)
      .then(function (cache) {
        // From the server, not from the browser's cache, which may hold the version before.
        return cache.addAll(
          files.map(function (file) {
            return new Request(file, { cache: 'reload' });
          }),
        );
      })
      .then(function () {
        return self.skipWaiting();
      }),
  );
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches
      .keys()
      .then(function (names) {
        return Promise.all(
          names
            .filter(function (name) {
              return name.startsWith('veltrand-') && name !== cacheName;
            })
            .map(function (name) {
              return caches.delete(name);
            }),
        );
      })
      .then(function () {
        return self.clients.claim();
      }),
  );
});

// The network first, the kept files when it fails; the page itself under any address in scope.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    fetch(event.request).catch(function (failure) {
      return caches.open(cacheName).then(function (cache) {
        var kept = event.request.mode === 'navigate' ? './' : event.request;
        return cache.match(kept, { ignoreSearch: true }).then(function (response) {
          if (!response) throw failure;
          return response;
        });
      });
    }),
  );
});
