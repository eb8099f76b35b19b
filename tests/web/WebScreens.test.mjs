// The menus on a slow network: a screen is built only once its files have come, the screen before
// it drawing meanwhile under the game's loading sign; the back key gives the wait up (not on the
// splash, which has nothing to go back to). Files are held by Playwright's routing, with the
// service worker kept out so that routing sees every request.
//
//   tools/web/build.sh && node --test tests/web/
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {findNode, skipUnlessBuilt, withGame} from './GamePage.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');

const skip = skipUnlessBuilt(site, 'sw.js');
const noWorker = {contextOptions: {serviceWorkers: 'block'}};

const shown = (dump, name) => {
  const node = findNode(dump, name);
  return Boolean(node && node.visible !== false && node.scale[0] > 0);
};

// Holds every request for the asset `name` until release(); the held requests are let go then.
async function hold(game, name) {
  const held = [];
  const pattern = `**/assets/${name}`;
  await game.page.route(pattern, (route) => { held.push(route); });
  return {
    held,
    async release() {
      await game.page.unroute(pattern);
      await Promise.all(held.map((route) => route.continue().catch(() => {})));
    },
  };
}

// The names of the files the game opened before they had come (the frame held for each).
function heldFrames(game) {
  const names = [];
  game.page.on('console', (message) => {
    const m = /'([^']+)' was opened before it came/.exec(message.text());
    if (m) {
      names.push(m[1]);
    }
  });
  return names;
}

describe('the menus on a slow network', {skip}, () => {
  test('the main menu\'s files held past the splash: the splash draws on under the sign', async () => {
    await withGame(site, noWorker, async (game) => {
      const frames = heldFrames(game);
      const background = await hold(game, 'mainBG.jpg');
      await game.goto('?seed=1');
      let d = await game.waitFor((dump) => shown(dump, 'loadingSign'), 'the loading sign', 60000);
      assert.equal(d.scene.current, 0, 'still the splash');
      assert.ok(findNode(d, 'splashImage'));
      // Frames go on: a second of game time passes (a game stopped would time the wait out).
      d = await game.waitGameSeconds(1);
      assert.equal(d.scene.current, 0);
      await game.page.keyboard.press('Escape');
      d = await game.waitGameSeconds(0.3);
      assert.ok(shown(d, 'loadingSign'), 'back does not end the splash\'s wait');

      await background.release();
      d = await game.waitForScene(1);
      assert.equal(findNode(d, 'screenDownload'), null);
      assert.equal(findNode(d, 'background').image, 'mainBG.jpg');
      assert.deepEqual(frames, [], 'no frame was held');
    });
  });

  test('a chapter selection file held on play: the sign over the menu, back gives it up', async () => {
    await withGame(site, noWorker, async (game) => {
      const frames = heldFrames(game);
      const box = await hold(game, 'bunchBox.png');
      await game.goto('?seed=1');
      await game.waitForScene(1, 60000);
      await game.clickNode('playButton');
      let d = await game.waitFor((dump) => shown(dump, 'loadingSign'), 'the loading sign');
      assert.equal(d.scene.current, 1, 'still the main menu');
      await game.clickNode('soundButton');
      d = await game.waitGameSeconds(0.5);
      assert.equal(findNode(d, 'soundButton').children[0].image, 'soundon.png',
                   'a tap under the sign reaches nothing');

      await game.page.keyboard.press('Escape');
      d = await game.waitFor((dump) => !findNode(dump, 'screenDownload'), 'the wait to end');
      assert.equal(d.scene.current, 1);
      assert.equal(findNode(d, 'exitPopup').scale[0], 0, 'back gave up the wait, not more');
      // The main menu takes input again: its back key opens the exit prompt, and closes it.
      await game.page.keyboard.press('Escape');
      await game.waitFor((dump) => findNode(dump, 'exitPopup').scale[0] === 1, 'the exit prompt');
      await game.page.keyboard.press('Escape');
      await game.waitFor((dump) => findNode(dump, 'exitPopup').scale[0] === 0, 'the prompt to close');

      await box.release();
      await game.clickNode('playButton');
      d = await game.waitForScene(2);
      assert.ok(findNode(d, 'chapterBox'));
      assert.deepEqual(frames, [], 'no frame was held');
    });
  });
});
