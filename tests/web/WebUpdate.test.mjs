// A new build put in place of the one a player has kept: the open page goes on with the old build
// whole, and the new one takes over once no page of the old one is open. Apart from the network
// tests, since headless Chromium looks for the new service worker only about a minute after the
// first one installed, and the other test files run meanwhile.
//
//   tools/web/build.sh && node --test tests/web/
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {skipUnlessBuilt, withGame} from './GamePage.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');

const skip = skipUnlessBuilt(site, 'sw.js');

describe('a new build of the web version', {skip}, () => {
  test('a new build put on the server is used whole, once no page of the old one is open', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'hs-build-'));
    try {
      const next = join(dir, 'site');
      cpSync(site, next, {recursive: true});
      writeFileSync(join(next, 'index.html'), readFileSync(join(next, 'index.html'), 'utf8')
        .replace('<meta charset="utf-8">', '<meta charset="utf-8"><meta name="build" content="next">'));
      execFileSync('node', [join(root, 'tools', 'web', 'stamp-worker.mjs'), next], {stdio: 'ignore'});
      const build = (file) => /const kBuild = "([0-9a-f]+)"/.exec(readFileSync(file, 'utf8'))[1];
      const [oldBuild, newBuild] = [build(join(site, 'sw.js')), build(join(next, 'sw.js'))];
      assert.notEqual(oldBuild, newBuild);

      await withGame(site, {}, async (game) => {
        await game.goto('?seed=1');
        await game.waitForScene(1, 60000);
        await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
        const caches = () => game.page.evaluate(() => caches.keys());
        const pageBuild = () => game.page.evaluate(() => {
          const meta = document.querySelector('meta[name=build]');
          return meta ? meta.content : null;
        });
        assert.deepEqual(await caches(), [`hiddenspots-${oldBuild}`]);

        game.server.setRoot(next);
        // The open page's reload still gets the old build, while the new one installs beside it.
        await game.reload();
        await game.waitForScene(1, 60000);
        assert.equal(await pageBuild(), null, 'the old page');
        // The page asks for the check a browser makes on its own; headless Chromium answers it
        // only about a minute after the first build's worker installed.
        const waiting = await game.evaluate(`navigator.serviceWorker.getRegistration()
          .then((registration) => registration.update().then(() => registration))
          .then((registration) => new Promise((resolve) => {
            const check = () => registration.waiting ? resolve(true) : setTimeout(check, 50);
            check();
          }))`);
        assert.ok(waiting, 'the new build waits');

        // The last page of the old build closes; the new build takes over and is what opens.
        await game.page.close();
        await game.newPage();
        await game.goto('?seed=1');
        await game.waitForScene(1, 60000);
        assert.equal(await pageBuild(), 'next', 'the new page');
        await game.page.waitForFunction(
          (name) => caches.keys().then((keys) => keys.length === 1 && keys[0] === name), `hiddenspots-${newBuild}`);
      });
    } finally {
      rmSync(dir, {recursive: true, force: true});
    }
  });
});
