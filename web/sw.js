// The page's service worker: it keeps one build of the game for playing offline. Everything is
// kept in one cache named after the build's content (kBuild), and a file enters it only when its
// bytes hash to this build's hash for it (kFiles), whether it came over the network or from an
// older build's cache: the server, which may already hold a newer build, never slips another
// build's file in, and a page never mixes the files of two builds. tools/web/stamp-worker.mjs
// fills in the constants.
//
// The policies, each below under its name:
// - install: the page, the code, the first package and the later screens' files (kPrecache);
//   what older builds' caches hold unchanged is kept again without a download, and every other
//   file they held that this build changed (the levels a player has played) is fetched anew, so
//   that whatever played offline before still does. An install that cannot have all of them
//   fails, and the old build stays;
// - a new build waits until no page of the old one is open (or a page asks it to take over,
//   when it reloads into it at once), then takes over and deletes the old caches;
// - a request for a file of the build is answered from the cache, else fetched and, for an
//   asset, kept (a level file is kept as it is first fetched);
// - the page names the files it fetched before this worker took over; they are kept as if they
//   had come through it.
const kBuild = '@BUILD@';
const kPrecache = ['@PRECACHE@'];
const kFiles = {'@FILES@': ''};
const kPrefix = 'hiddenspots-';
const kCache = kPrefix + kBuild;

const scope = new URL(self.registration.scope);

// ---- The mechanism: this build's files, by key, kept only with this build's bytes.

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

function isAsset(key) {
  return new URL(key).pathname.startsWith(scope.pathname + 'assets/');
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

// Fetches `key` (fetchOwn) and keeps it; throws when the server's answer is not this build's file.
async function fetchAndKeep(cache, key) {
  const response = await fetchOwn(key);
  if (!(await keep(cache, key, response))) {
    throw new Error(`${fileOf(key) || key} is not the file of build ${kBuild} (HTTP ${response.status})`);
  }
}

// ---- The policies.

// Keeps again what older builds' caches hold of this build, byte for byte; returns the keys of
// the other files of this build they held, whose bytes this build changed. Each file is hashed
// here rather than taken on trust, so a copy stopped half-way leaves only sound entries, and the
// old caches go only once this build has taken over.
async function carryOver(cache) {
  const changed = new Set();
  for (const name of await caches.keys()) {
    if (!name.startsWith(kPrefix) || name === kCache) {
      continue;
    }
    const old = await caches.open(name);
    for (const request of await old.keys()) {
      if (!fileOf(request.url) || (await cache.match(request.url))) {
        continue;
      }
      const response = await old.match(request);
      if (response && !(await keep(cache, request.url, response))) {
        changed.add(request.url);
      }
    }
  }
  return changed;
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
  const files = await new Promise((resolve) => {
    const timer = setTimeout(() => resolve([]), kHandOverMs);
    handedOver.then((given) => { clearTimeout(timer); resolve(given); });
  });
  for (const {file, type, bytes} of files) {
    const key = new URL(file, scope).href;
    if (fileOf(key) && !(await cache.match(key))) {
      await keep(cache, key, new Response(bytes, {headers: type ? {'Content-Type': type} : {}}));
    }
  }
}

async function install() {
  const cache = await caches.open(kCache);
  const changed = await carryOver(cache);
  await takeHandedOver(cache);
  const wanted = new Set([...kPrecache.map((file) => new URL(file, scope).href), ...changed]);
  await Promise.all([...wanted].map(async (key) => {
    if (!(await cache.match(key))) {
      await fetchAndKeep(cache, key);
    }
  }));
}

async function takeOver() {
  const old = (await caches.keys()).filter((key) => key.startsWith(kPrefix) && key !== kCache);
  await Promise.all(old.map((key) => caches.delete(key)));
  await self.clients.claim();
}

async function answer(request, url) {
  const cache = await caches.open(kCache);
  const key = keyOf(url);
  const kept = await cache.match(key);
  if (kept) {
    return kept;
  }
  const response = await fetch(request);
  if (isAsset(key) && response.ok) {
    // The page gets the file even when it cannot be kept (another build's, or no room left).
    const why = await keep(cache, key, response.clone()).then(
      (done) => done ? '' : `it is not the file of build ${kBuild}`, (error) => String(error));
    if (why) {
      console.warn(`service worker: ${url.pathname} not kept: ${why}`);
    }
  }
  return response;
}

async function keepFetched(files) {
  const cache = await caches.open(kCache);
  const keys = files.map((file) => new URL(file, scope).href)
    .filter((key) => fileOf(key) && isAsset(key));
  await Promise.all(keys.map(async (key) => {
    if (!(await cache.match(key))) {
      await keep(cache, key, await fetchOwn(key));
    }
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(install());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(takeOver());
});

// The page's messages: {handOver: [{file, type, bytes}, …]} from a first visit's page,
// {keep: [file, …]}, and {type: 'skipWaiting'} from a page that reloads into this build at once.
self.addEventListener('message', (event) => {
  const data = event.data || {};
  if (Array.isArray(data.handOver)) {
    receiveHandOver(data.handOver);
  } else if (data.type === 'skipWaiting') {
    event.waitUntil(self.skipWaiting());
  } else if (Array.isArray(data.keep)) {
    event.waitUntil(keepFetched(data.keep).catch(() => {}));
  }
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method === 'GET' && url.origin === scope.origin &&
      url.pathname.startsWith(scope.pathname)) {
    event.respondWith(answer(event.request, url));
  }
});
