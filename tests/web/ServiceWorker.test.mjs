// The service worker (web/sw.js) under node, stamped for a build as tools/web/stamp-worker.mjs
// stamps it, against caches in memory and a server the test fills: a new build that replaces one
// a player has kept and played.
//
//   node --test tests/web/
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {readFileSync} from 'node:fs';
import {describe, test} from 'node:test';

const origin = 'https://game.test';
const hashOf = (text) => createHash('sha256').update(text).digest('hex').slice(0, 32);

class MemoryCache {
  entries = new Map();

  async match(request) {
    const entry = this.entries.get(typeof request === 'string' ? request : request.url);
    return entry === undefined ? undefined : new Response(entry);
  }

  async put(request, response) {
    this.entries.set(typeof request === 'string' ? request : request.url, await response.text());
  }

  async keys() {
    return [...this.entries.keys()].map((url) => new Request(url));
  }
}

class MemoryCaches {
  all = new Map();

  async open(name) {
    if (!this.all.has(name)) {
      this.all.set(name, new MemoryCache());
    }
    return this.all.get(name);
  }

  async keys() {
    return [...this.all.keys()];
  }

  async delete(name) {
    return this.all.delete(name);
  }
}

// The worker of a build of `files` ({path: content}) that keeps `precache` from the start.
function stamp(build, files, precache) {
  const hashes = Object.fromEntries(Object.entries(files).map(([file, text]) => [file, hashOf(text)]));
  return readFileSync(new URL('../../web/sw.js', import.meta.url), 'utf8')
    .replace("'@BUILD@'", JSON.stringify(build))
    .replace("['@PRECACHE@']", JSON.stringify(precache))
    .replace("{'@FILES@': ''}", JSON.stringify(hashes));
}

// A browser with caches that outlive workers, and a server whose files the test sets.
function browser() {
  const caches = new MemoryCaches();
  const server = {files: {}, asked: []};
  const fetch = async (request) => {
    const url = new URL(typeof request === 'string' ? request : request.url);
    const path = url.pathname.slice(1);
    server.asked.push(path);
    if (!(path in server.files)) {
      throw new TypeError('no answer');
    }
    return new Response(server.files[path]);
  };
  // The registration's active worker, as the browser shows it to the next one.
  let active = null;
  return {
    caches, server,
    // Starts a worker of the build; `run(event)` runs its handler and waits on what it waits for.
    // A first visit's page hands the worker the files it has downloaded (none here).
    worker(build, files, precache) {
      const listeners = {};
      const self = {
        registration: {scope: origin + '/', get active() { return active; }},
        clients: {claim: async () => {}}, skipWaiting: async () => {},
        addEventListener: (type, listener) => { listeners[type] = listener; },
      };
      const context = {self, caches, fetch, crypto, Request, Response, URL, console};
      new Function(...Object.keys(context), stamp(build, files, precache))(...Object.values(context));
      const run = async (type, event = {}) => {
        const waits = [];
        let answer = null;
        listeners[type]({...event, waitUntil: (p) => waits.push(p), respondWith: (p) => { answer = p; }});
        await Promise.all(waits);
        return answer;
      };
      const worker = {
        install() {
          if (!active) {
            listeners.message({data: {handOver: []}});
          }
          return run('install');
        },
        async activate() {
          await run('activate');
          active = worker;
        },
        async get(path) {
          const request = new Request(`${origin}/${path}`);
          const response = await run('fetch', {request});
          return response ? (await response).text() : null;
        },
      };
      return worker;
    },
  };
}

const oldBuild = {
  'index.html': 'page 1', 'assets/lbox.jpg': 'splash', 'assets/1_1.jpg': 'picture',
  'assets/1_ObjectPoints.plist': 'points 1', 'assets/2_ObjectPoints.plist': 'level two',
};
// The new build changes the page and one file of level 1, which the player has played.
const newBuild = {...oldBuild, 'index.html': 'page 2', 'assets/1_ObjectPoints.plist': 'points 2'};
const precache = ['index.html', 'assets/lbox.jpg'];

// A player who has played level 1 under the old build; the server now has the new one.
async function playedLevelOne() {
  const tabs = browser();
  tabs.server.files = {...oldBuild};
  const old = tabs.worker('old', oldBuild, precache);
  await old.install();
  await old.activate();
  for (const file of ['assets/1_1.jpg', 'assets/1_ObjectPoints.plist']) {
    assert.equal(await old.get(file), oldBuild[file]);
  }
  tabs.server.files = {...newBuild};
  tabs.server.asked.length = 0;
  return tabs;
}

describe('a new build of the service worker', () => {
  test('fetches the new bytes of a played level\'s changed file before it takes over', async () => {
    const tabs = await playedLevelOne();
    const next = tabs.worker('new', newBuild, precache);
    await next.install();
    assert.deepEqual(tabs.server.asked.sort(), ['assets/1_ObjectPoints.plist', 'index.html'],
                     'only what changed is fetched');
    await next.activate();
    assert.deepEqual(await tabs.caches.keys(), ['hiddenspots-new']);

    tabs.server.files = {};
    for (const file of ['index.html', 'assets/1_1.jpg', 'assets/1_ObjectPoints.plist']) {
      assert.equal(await next.get(file), newBuild[file], `${file} offline`);
    }
  });

  test('an install that cannot have a changed kept file fails, and the old build stays', async () => {
    for (const [what, answer] of [['no answer', undefined], ['another build\'s bytes', 'points 3']]) {
      const tabs = await playedLevelOne();
      delete tabs.server.files['assets/1_ObjectPoints.plist'];
      if (answer) {
        tabs.server.files['assets/1_ObjectPoints.plist'] = answer;
      }
      const next = tabs.worker('new', newBuild, precache);
      await assert.rejects(next.install(), /1_ObjectPoints.plist|no answer/, what);
      assert.ok((await tabs.caches.keys()).includes('hiddenspots-old'), what);
    }
  });
});
