// The page's service worker: it keeps one build of the game for playing offline. On install it
// stores the page, the code, the first package and the later screens' files of its build
// (kPrecache); each level file is stored as it is first fetched. Everything is kept in one cache
// named after the build's content (kBuild); a new build installs into a cache of its own, waits
// until no page of the old one is open, then takes over and deletes the old cache, so that a
// page never mixes the files of two builds. tools/web/stamp-worker.mjs fills in both constants.
const kBuild = '@BUILD@';
const kPrecache = ['@PRECACHE@'];
const kPrefix = 'hiddenspots-';
const kCache = kPrefix + kBuild;

const scope = new URL(self.registration.scope);

// The page and its query (?seed=N) are one entry; everything else is kept by path.
function keyOf(url) {
  const path = url.pathname === scope.pathname ? scope.pathname + 'index.html' : url.pathname;
  return new URL(path, scope).href;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) =>
    cache.addAll(kPrecache.map((file) => new Request(new URL(file, scope).href, {cache: 'no-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key.startsWith(kPrefix) && key !== kCache)
                                    .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

async function answer(request, url) {
  const cache = await caches.open(kCache);
  const key = keyOf(url);
  const kept = await cache.match(key);
  if (kept) {
    return kept;
  }
  const response = await fetch(request);
  if (response.ok && url.pathname.startsWith(scope.pathname + 'assets/')) {
    await cache.put(key, response.clone());
  }
  return response;
}

// The page names the files it fetched before this worker took over; they are kept as if they
// had come through it.
self.addEventListener('message', (event) => {
  const keep = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  const wanted = keep.map((file) => new URL(file, scope))
    .filter((url) => url.origin === scope.origin && url.pathname.startsWith(scope.pathname + 'assets/'));
  event.waitUntil(caches.open(kCache).then((cache) => Promise.all(wanted.map(async (url) => {
    if (!(await cache.match(url.href))) {
      const response = await fetch(url.href);
      if (response.ok) {
        await cache.put(url.href, response);
      }
    }
  }))).catch(() => {}));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method === 'GET' && url.origin === scope.origin &&
      url.pathname.startsWith(scope.pathname)) {
    event.respondWith(answer(event.request, url));
  }
});
