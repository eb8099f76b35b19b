// What the page tells the player in headless Chromium: a start that cannot run says why (code
// that does not download, code that arrived damaged, too little memory, an engine too old); storage that cannot keep
// progress is said once, over a game that plays on; and once there is progress, the page asks
// for the site's storage to be kept, once. The engines' own paths (PlayerPaths.mjs) cover a
// browser without WebGL and WebKit's notice on keeping progress.
//
//   tools/web/build.sh && node --test tests/web/
import assert from 'node:assert/strict';
import {mkdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {GamePage, findListed, findNode, skipUnlessBuilt, withGame} from './GamePage.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');
const shots = process.env.HS_WEB_SHOTS || join(root, 'build-web', 'shots');

const skip = skipUnlessBuilt(site, 'sw.js');

async function shoot(game, name) {
  mkdirSync(shots, {recursive: true});
  writeFileSync(join(shots, name), await game.page.screenshot());
}

// The page with a start that fails as `fail` makes it, up to its message.
async function failedStart(fail, options = {}) {
  const game = await GamePage.open(site, options);
  try {
    await fail(game);
    await game.goto('?seed=1');
    await game.waitUntil('hs.problem', 'a message');
    return {
      problem: await game.evaluate('hs.problem'),
      text: await game.evaluate("document.querySelector('#problem').innerText"),
      splash: await game.evaluate("document.getElementById('splash') !== null"),
      firstFrame: await game.evaluate("hs.events.some((e) => e.name === 'firstFrame')"),
    };
  } finally {
    await game.close();
  }
}

describe('a start that cannot run says why', {skip}, () => {
  const cases = [
    {why: 'the code does not download', problem: 'load', said: /did not download/,
     fail: (game) => game.page.route('**/game.wasm', (route) => route.abort('connectionreset'))},
    {why: 'a script does not download', problem: 'load', said: /did not download/,
     fail: (game) => game.page.route('**/game.js', (route) => route.fulfill({status: 404, body: ''}))},
    {why: 'the code arrived damaged', problem: 'compile', said: /damaged/,
     fail: (game) => game.page.route('**/game.wasm', (route) => route.fulfill({
       status: 200, contentType: 'application/wasm', body: Buffer.from('\0asm\x01\0\0\0 cut short')}))},
    {why: 'a script arrived cut short', problem: 'compile', said: /damaged/,
     fail: (game) => game.page.route('**/one-tab.js', (route) => route.fulfill({
       status: 200, contentType: 'text/javascript', body: '(function () { const a = ['}))},
    // V8 refuses the game's initial memory, as a device short of memory does.
    {why: 'too little memory', problem: 'memory', said: /too little free memory/, fail: () => {},
     options: {args: ['--js-flags=--wasm-max-mem-pages=512']}},
  ];
  for (const {why, problem, said, fail, options} of cases) {
    test(why, async () => {
      const page = await failedStart(fail, {contextOptions: {serviceWorkers: 'block'}, ...options});
      assert.equal(page.problem, problem);
      assert.match(page.text, said);
      assert.equal(page.splash, false, 'the splash is gone');
      assert.equal(page.firstFrame, false);
    });
  }

  test('an engine too old for the page', async () => {
    const game = await GamePage.open(site, {contextOptions: {serviceWorkers: 'block'}});
    try {
      // As an engine without WebAssembly meets the page.
      await game.context.addInitScript(() => { delete window.WebAssembly; });
      await game.goto('?seed=1');
      const box = game.page.locator('#problem');
      await box.waitFor({state: 'visible'});
      assert.match(await box.innerText(), /too old \(it lacks WebAssembly\)\. Update the browser/);
      assert.equal(await game.evaluate("getComputedStyle(document.getElementById('splash')).display"), 'none');
      assert.equal(await game.evaluate("document.getElementById('status').textContent"), '', 'nothing spinning');
      assert.deepEqual(game.server.sent.map((r) => r.path).filter((path) => path !== '/' && path !== '/index.html'),
                       [], 'nothing of the game downloaded');
    } finally {
      await game.close();
    }
  });
});

describe('storage and progress', {skip}, () => {
  test('storage that cannot keep progress is said once, and the game plays on', async () => {
    await withGame(site, {}, async (game) => {
      // As a browser with the site's storage blocked answers.
      await game.context.addInitScript(() => {
        indexedDB.open = () => {
          throw new DOMException('The user denied permission to access the database.', 'SecurityError');
        };
      });
      await game.goto('?seed=1');
      await game.waitForScene(1);
      await game.page.locator('#storage-notice').waitFor({state: 'visible'});
      assert.match(await game.page.locator('#storage-notice').innerText(), /not keeping your progress/);
      await shoot(game, 'storage-notice.png');
      await game.clickNode('playButton');
      await game.waitForScene(2);
      await game.page.click('#storage-notice button');
      assert.equal(await game.page.locator('#storage-notice').count(), 0, 'closed');
      await game.clickNode('backButton');
      await game.waitForScene(1);
      assert.deepEqual(await game.evaluate('hs.pageNotices'), ['storage'], 'said once');
    });
  });

  test('once there is progress, the page asks for the storage to be kept, once', async () => {
    await withGame(site, {}, async (game) => {
      await game.context.addInitScript(() => {
        window.hsPersistCalls = 0;
        const persist = navigator.storage.persist.bind(navigator.storage);
        navigator.storage.persist = () => {
          window.hsPersistCalls += 1;
          return persist();
        };
      });
      await game.goto('?seed=1');
      await game.waitForScene(1);
      await game.clickNode('playButton');
      await game.waitForScene(2);
      assert.equal(await game.evaluate('hsPersistCalls'), 0, 'nothing to keep yet');
      await game.clickNode('chapterPlayButton');
      await game.waitForScene(3);
      await game.clickNode('levelBox[0]');
      await game.clickNode('stagePlayButtons[0]');
      await game.waitForScene(5);
      await findListed(game, await game.waitFor((dump) => !findNode(dump, 'readyLayer').visible, 'the banner to go'));
      await game.waitFor((dump) => dump.store.level === '1', 'the saved progress');
      assert.equal(await game.evaluate('hsPersistCalls'), 0, 'not during a stage');
      await game.clickNode('compMenuButton');
      await game.waitForScene(3);
      await game.waitUntil('hsPersistCalls === 1', 'the ask at the level selection');
      await game.reload();
      await game.waitForScene(1);
      await game.clickNode('playButton');
      await game.waitForScene(2);
      assert.equal(await game.evaluate('hsPersistCalls'), 0, 'asked once for good');
      assert.deepEqual(await game.evaluate('hs.pageNotices'), []);
    });
  });
});
