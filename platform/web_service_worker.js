// The page's service worker: it keeps the page's files in one cache, so that once visited the page
// opens without the network. The network comes first, and each of the files it brings is kept
// before the page gets it: once a visit online has loaded, the cache holds that visit's version,
// whatever the browser does with this worker meanwhile. The build writes a hash of the files into
// the line below, so that a new version makes a new worker too, which the browser installs when it
// next looks: it keeps the files anew, those the page did not ask for among them.
// Version @web_version@
var cacheName = 'veltrand';
var files = ['./', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
var addresses = files.map(function (file) {
  return new URL(file, self.registration.scope).href;
});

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

// Earlier versions of this worker kept each version in a cache of its own, named for it.
self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches
      .keys()
      .then(function (names) {
        return Promise.all(
          names
            .filter(function (name) {
              return name.startsWith('veltrand') && name !== cacheName;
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

// The address a request's file is kept under: the page itself under any address in scope, else
// the file's own, without its query; null for a file that is not kept.
function keptAddress(request) {
  if (request.mode === 'navigate') return addresses[0];
  var url = new URL(request.url);
  url.search = '';
  return addresses.indexOf(url.href) >= 0 ? url.href : null;
}

self.addEventListener('fetch', function (event) {
  var kept = event.request.method === 'GET' ? keptAddress(event.request) : null;
  if (kept === null) return;
  event.respondWith(
    caches.open(cacheName).then(function (cache) {
      return fetch(event.request).then(
        function (response) {
          // Only the page's own files: a navigation to another address, or one the server
          // refused, leaves the page kept as it was.
          if (!response.ok || response.url.split('?')[0] !== kept) return response;
          return cache.put(kept, response.clone()).then(function () {
            return response;
          });
        },
        function (failure) {
          return cache.match(kept).then(function (response) {
            if (!response) throw failure;
            return response;
          });
        },
      );
    }),
  );
});
