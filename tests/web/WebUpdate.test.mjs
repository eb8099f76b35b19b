// A new build put in place of the one a player has kept: the open page goes on with the old build
// whole, and the new one takes over once no page of the old one is open, keeping the level files
// the player had that it holds unchanged and fetching the changed ones afresh before it does, so
// that they play offline. ServiceWorker.test.mjs runs the worker alone under node.
//
//   tools/web/build.sh && node --test tests/web/
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {skipUnlessBuilt, withGame} from './GamePage.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');

const skip = skipUnlessBuilt(site, 'sw.js');

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The SHA-256 of a file as the page gets it through the service worker, or null if it gets none.
function pageHash(game, file) {
  return game.evaluate(`fetch(${JSON.stringify(file)})
    .then((response) => response.ok ? response.arrayBuffer() : null, () => null)
    .then((bytes) => bytes && crypto.subtle.digest('SHA-256', bytes))
    .then((digest) => digest && Array.from(new Uint8Array(digest),
                                           (byte) => byte.toString(16).padStart(2, '0')).join(''))`);
}

// Asks, from a second tab of the site, for the check a browser makes on its own for a new worker
// (headless Chromium answers the game page's own request only about a minute after the worker
// installed), and waits for the new worker's install to end; says whether it installed.
async function checkForNewWorker(game) {
  const tab = await game.openTab();
  try {
    await tab.page.goto(game.url + 'later-assets.txt');
    return await tab.evaluate(`navigator.serviceWorker.getRegistration()
      .then((registration) => registration.update().catch(() => {}).then(() => new Promise((resolve) => {
        const check = () => registration.installing ? setTimeout(check, 50)
                                                     : resolve(registration.waiting !== null);
        check();
      })))`);
  } finally {
    await tab.page.close();
  }
}

// A copy of the built site in `dir` as a new build of it: a new page, and `change` done to the
// copy before its worker is written.
function nextBuild(dir, change = () => {}) {
  const next = join(dir, 'site');
  cpSync(site, next, {recursive: true});
  writeFileSync(join(next, 'index.html'), readFileSync(join(next, 'index.html'), 'utf8')
    .replace('<meta charset="utf-8">', '<meta charset="utf-8"><meta name="build" content="next">'));
  change(next);
  execFileSync('node', [join(root, 'tools', 'web', 'stamp-worker.mjs'), next], {stdio: 'ignore'});
  return next;
}

const buildOf = (siteDir) =>
  /const kBuild = "([0-9a-f]+)"/.exec(readFileSync(join(siteDir, 'sw.js'), 'utf8'))[1];

async function openKept(game) {
  await game.goto('?seed=1');
  await game.waitForScene(1, 60000);
  await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

describe('a new build of the web version', {skip}, () => {
  test('a new build put on the server is used whole, once no page of the old one is open', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'hs-build-'));
    // Level 1's files, which the player has; the new build changes one of them, and one of
    // level 2's, which the old page fetches only once the server has the new build.
    const same = ['assets/1_1.jpg', 'assets/diffPoint1.plist'];
    const changed = 'assets/1_ObjectPoints.plist';
    const late = 'assets/diffPoint2.plist';
    try {
      const next = nextBuild(dir, (copy) => {
        appendFileSync(join(copy, changed), '<!-- next -->\n');
        appendFileSync(join(copy, late), '<!-- next -->\n');
      });
      const hashes = (base) => Object.fromEntries([...same, changed, late].map(
        (file) => [file, sha256(readFileSync(join(base, file)))]));
      const [oldHashes, newHashes] = [hashes(site), hashes(next)];
      assert.notEqual(oldHashes[changed], newHashes[changed]);
      const [oldBuild, newBuild] = [buildOf(site), buildOf(next)];
      assert.notEqual(oldBuild, newBuild);

      await withGame(site, {}, async (game) => {
        await openKept(game);
        const caches = () => game.page.evaluate(() => caches.keys());
        const pageBuild = () => game.page.evaluate(() => {
          const meta = document.querySelector('meta[name=build]');
          return meta ? meta.content : null;
        });
        assert.deepEqual(await caches(), [`hiddenspots-${oldBuild}`]);
        for (const file of [...same, changed]) {
          assert.equal(await pageHash(game, file), oldHashes[file], file);
        }

        game.server.setRoot(next);
        game.server.sent.length = 0;
        // The open page's reload still gets the old build, while the new one installs beside it.
        await game.reload();
        await game.waitForScene(1, 60000);
        assert.equal(await pageBuild(), null, 'the old page');
        assert.ok(await checkForNewWorker(game), 'the new build waits');
        // The open page, on its main menu, says that a new version is ready.
        await game.waitUntil("hs.pageNotices.includes('update')", 'the notice of a new version');
        assert.equal(await pageHash(game, changed), oldHashes[changed], 'the old page keeps its build');
        const fetched = new Set(game.server.sent.map((answer) => answer.path.slice(1)));
        assert.deepEqual(same.filter((file) => fetched.has(file)), [], 'kept files not fetched again');
        // A file of the new build reaches the old page, but the old build does not keep it.
        assert.equal(await pageHash(game, late), newHashes[late], late);
        const keptLate = await game.page.evaluate(([name, file]) => caches.open(name)
          .then((cache) => cache.match(file)).then((kept) => kept !== undefined),
        [`hiddenspots-${oldBuild}`, late]);
        assert.equal(keptLate, false, 'the old build keeps no file of the new one');

        // The last page of the old build closes; the new build takes over and is what opens.
        await game.page.close();
        await game.newPage();
        await game.goto('?seed=1');
        await game.waitForScene(1, 60000);
        assert.equal(await pageBuild(), 'next', 'the new page');
        await game.page.waitForFunction(
          (name) => caches.keys().then((keys) => keys.length === 1 && keys[0] === name), `hiddenspots-${newBuild}`);

        // With the server's files gone, the new build has every file the player had: the unchanged
        // ones kept, the changed one fetched anew while it installed.
        game.server.setRoot(join(dir, 'gone'));
        for (const file of [...same, changed]) {
          assert.equal(await pageHash(game, file), newHashes[file], file);
        }
      });
    } finally {
      rmSync(dir, {recursive: true, force: true});
    }
  });

  test('a new build never installs from files that are not its own', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'hs-build-'));
    try {
      // The new build changes the manifest, and the server has moved on to yet another build's
      // while the worker of this one was fetched.
      const manifest = 'manifest.webmanifest';
      const next = nextBuild(dir, (copy) => appendFileSync(join(copy, manifest), '\n'));
      appendFileSync(join(next, manifest), '\n');
      await withGame(site, {}, async (game) => {
        await openKept(game);
        game.server.setRoot(next);
        game.server.sent.length = 0;
        assert.equal(await checkForNewWorker(game), false, 'no new build waits');
        const fetched = game.server.sent.map((answer) => answer.path);
        assert.ok(fetched.includes('/sw.js') && fetched.includes('/' + manifest), 'the new worker tried');
        await game.reload();
        await game.waitForScene(1, 60000);
        assert.equal(await game.evaluate('document.querySelector("meta[name=build]")'), null,
                     'the old build plays on');
        assert.ok((await game.evaluate('caches.keys()')).includes(`hiddenspots-${buildOf(site)}`));
      });
    } finally {
      rmSync(dir, {recursive: true, force: true});
    }
  });
});
