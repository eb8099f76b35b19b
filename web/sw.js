// The page's service worker: it keeps one build of the game for playing offline. On install it
// stores the page, the code, the first package and the later screens' files of its build
// (kPrecache); each level file is stored as it is first fetched. Everything is kept in one cache
// named after the build's content (kBuild); a new build installs into a cache of its own, waits
// until no page of the old one is open, then takes over and deletes the old cache, so that a
// page never mixes the files of two builds. A file enters the cache only when its bytes hash to
// this build's hash for it (kFiles), whether it came over the network or from an older build's
// cache: a new build keeps what a player had of it unchanged, and the server (which may already
// hold a newer build) never slips another build's file in. tools/web/stamp-worker.mjs fills in
// the constants.
const kBuild = '@BUILD@';
const kPrecache = ['@PRECACHE@'];
const kFiles = {'@FILES@': ''};
const kPrefix = 'hiddenspots-';
const kCache = kPrefix + kBuild;

const scope = new URL(self.registration.scope);

// The page and its query (?seed=N) are one entry; everything else is kept by path.
function keyOf(url) {
  const path = url.pathname === scope.pathname ? scope.pathname + 'index.html' : url.pathname;
  return new URL(path, scope).href;
}

// The file a key names, as kFiles names it, or '' for anything outside the build.
function fileOf(key) {
  const url = new URL(key);
  const file = url.pathname.slice(scope.pathname.length);
  return url.origin === scope.origin && url.pathname.startsWith(scope.pathname) &&
      Object.hasOwn(kFiles, file) ? file : '';
}

async function hashOf(response) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  return Array.from(digest.subarray(0, 16), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Stores the response under `key` if it is this build's file; says whether it did.
async function keep(cache, key, response) {
  const file = fileOf(key);
  if (!response.ok || !file || (await hashOf(response)) !== kFiles[file]) {
    return false;
  }
  await cache.put(key, response);
  return true;
}

// What older builds' caches hold of this build, byte for byte, is kept again without a download.
// Each file is hashed here rather than taken on trust, so a copy stopped half-way leaves only
// sound entries, and the old caches go only once this build has taken over.
async function carryOver(cache) {
  for (const name of await caches.keys()) {
    if (!name.startsWith(kPrefix) || name === kCache) {
      continue;
    }
    const old = await caches.open(name);
    for (const request of await old.keys()) {
      if (fileOf(request.url) && !(await cache.match(request.url))) {
        const response = await old.match(request);
        if (response) {
          await keep(cache, request.url, response);
        }
      }
    }
  }
}

// A file the page has just downloaded is taken from the browser's HTTP cache as it stands, with no
// second request; a copy there that is not this build's (an older build's) is asked for again.
async function fetchOwn(key) {
  const held = await fetch(new Request(key, {cache: 'force-cache'})).catch(() => null);
  if (held && held.ok && (await hashOf(held)) === kFiles[fileOf(key)]) {
    return held;
  }
  return fetch(new Request(key, {cache: 'no-cache'}));
}

// The files the page that registered this worker had downloaded (a first visit's page hands
// them over), each {file, type, bytes}; kept as if they had come from the network.
const kHandOverMs = 10000;
let receiveHandOver = null;
const handedOver = new Promise((resolve) => { receiveHandOver = resolve; });

async function takeHandedOver(cache) {
  // An update's page holds another build's files.
  if (self.registration.active) {
    return;
  }
  const files = await Promise.race([handedOver, new Promise((resolve) => setTimeout(() => resolve([]), kHandOverMs))]);
  for (const {file, type, bytes} of files) {
    const key = new URL(file, scope).href;
    if (fileOf(key) && !(await cache.match(key))) {
      await keep(cache, key, new Response(bytes, {headers: type ? {'Content-Type': type} : {}}));
    }
  }
}

async function install() {
  const cache = await caches.open(kCache);
  await carryOver(cache);
  await takeHandedOver(cache);
  await Promise.all(kPrecache.map(async (file) => {
    const key = new URL(file, scope).href;
    if (await cache.match(key)) {
      return;
    }
    const response = await fetchOwn(key);
    if (!(await keep(cache, key, response))) {
      throw new Error(`${file} is not the file of build ${kBuild} (HTTP ${response.status})`);
    }
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(install());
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
  if (url.pathname.startsWith(scope.pathname + 'assets/') && response.ok) {
    // The page gets the file even when it cannot be kept (another build's, or no room left).
    const why = await keep(cache, key, response.clone()).then(
      (kept) => kept ? '' : `it is not the file of build ${kBuild}`, (error) => String(error));
    if (why) {
      console.warn(`service worker: ${url.pathname} not kept: ${why}`);
    }
  }
  return response;
}

// The page names the files it fetched before this worker took over; they are kept as if they
// had come through it.
self.addEventListener('message', (event) => {
  if (event.data && Array.isArray(event.data.handOver)) {
    receiveHandOver(event.data.handOver);
    return;
  }
  const keepList = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  const wanted = keepList.map((file) => new URL(file, scope))
    .filter((url) => url.origin === scope.origin && url.pathname.startsWith(scope.pathname + 'assets/'));
  event.waitUntil(caches.open(kCache).then((cache) => Promise.all(wanted.map(async (url) => {
    if (!(await cache.match(url.href))) {
      await keep(cache, url.href, await fetchOwn(url.href));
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
