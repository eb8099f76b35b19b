// The web version on a network that fails: level files refused or held by the network (through
// Playwright's routing, with the service worker kept out so that routing sees every request), a
// second visit with the server gone (the service worker's copy), and a file the page is still
// downloading when the worker first installs. WebUpdate.test.mjs puts a new build in place of the
// one a player has kept.
//
//   tools/web/build.sh && node --test tests/web/
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {contrast, findListed, findNode, skipUnlessBuilt, walk, withGame} from './GamePage.mjs';
import {decodePng} from './Png.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');

const skip = skipUnlessBuilt(site, 'sw.js');

const shown = (dump, name) => {
  const node = findNode(dump, name);
  return Boolean(node && node.visible !== false && node.scale[0] > 0);
};

// The contrast of a label against the picture of the box it lies on, at the label's centre.
function contrastOnBox(dump, label, box) {
  const text = findNode(dump, label);
  const frame = findNode(dump, box);
  const picture = decodePng(readFileSync(join(site, 'assets', frame.image)));
  const [x0, y0, x1, y1] = frame.world;
  const [lx0, ly0, lx1, ly1] = text.world;
  const u = Math.floor((((lx0 + lx1) / 2 - x0) / (x1 - x0)) * picture.width);
  const v = Math.floor(((y1 - (ly0 + ly1) / 2) / (y1 - y0)) * picture.height);
  const at = (v * picture.width + u) * 4;
  const colour = text.color.match(/[0-9a-f]{2}/g).map((h) => parseInt(h, 16));
  return contrast(colour, [...picture.rgba.subarray(at, at + 3)]);
}

// From the splash to level 1's popup, as a player taps.
async function toLevelPopup(game) {
  await game.goto('?seed=1');
  await game.waitForScene(1, 60000);
  await game.clickNode('playButton');
  await game.waitForScene(2);
  await game.clickNode('chapterPlayButton');
  await game.waitForScene(3);
  await game.clickNode('levelBox[0]');
  await game.waitFor((d) => findNode(d, 'levelPopup').scale[0] === 1, 'the level popup');
}

// Level 1's hidden-object stage, built with its picture, its ten objects and its list.
async function expectLevelOne(game) {
  const d = await game.waitForScene(5);
  const objects = [...walk(d.root)].filter(({node}) => /^objects\[\d+\]$/.test(node.name || ''));
  assert.equal(objects.length, 10, 'ten objects on the picture');
  assert.equal(findNode(d, 'foundLabel').text, '0/10');
  assert.notEqual(findNode(d, 'picture').size[0], 0);
  return d;
}

// The named node inside the first node called `outer`.
function inside(dump, outer, name) {
  for (const {node} of walk(findNode(dump, outer))) {
    if (node.name === name) {
      return node;
    }
  }
  return null;
}

// Level 1's hidden-object stage cleared by taps, up to its completion panel.
async function clearLevelOne(game) {
  await findListed(game, await game.waitFor((dump) => !findNode(dump, 'readyLayer').visible, 'the banner to go'));
  return game.waitFor((dump) => shown(dump, 'compLayer') && findNode(dump, 'compLayer').scale[0] === 1,
                      'the completion panel');
}

describe('the web version on a failing network', {skip}, () => {
  for (const file of ['1_ObjectPoints.plist', '1_1.jpg']) {
    test(`a refused ${file} keeps the player on the level selection until it comes`, async () => {
      await withGame(site, {contextOptions: {serviceWorkers: 'block'}}, async (game) => {
        let tries = 0;
        await game.page.route(`**/assets/${file}`, (route) => {
          tries += 1;
          return route.abort('connectionrefused');
        });
        await toLevelPopup(game);
        await game.clickNode('stagePlayButtons[0]');
        let d = await game.waitFor((dump) => shown(dump, 'connectionPopup'), 'the connection message');
        assert.equal(d.scene.current, 3, 'no stage was built');
        assert.equal(findNode(d, 'connectionLabel').text, 'This level needs a connection.');
        for (const label of ['connectionLabel', 'connectionHintLabel']) {
          assert.ok(contrastOnBox(d, label, 'connectionBox') >= 4.5, `${label} reads on its box`);
        }
        assert.equal(tries, 3, 'tried three times');
        assert.equal(shown(d, 'loadingLayer'), false);

        // Back online: the message closes, and the next tap fetches afresh and plays.
        await game.page.unroute(`**/assets/${file}`);
        await game.clickNode('connectionCloseButton');
        d = await game.waitFor((dump) => !shown(dump, 'connectionPopup'), 'the message to close');
        assert.equal(findNode(d, 'levelPopup').scale[0], 1, 'the popup stays open');
        await game.clickNode('stagePlayButtons[0]');
        await expectLevelOne(game);
        const fetched = (await game.evaluate('hs.fetches()')).map((f) => f.url);
        assert.ok(fetched.includes(`assets/${file}`), `fetched: ${fetched}`);
      });
    });
  }

  test('a held picture: the page keeps drawing, shows the sign, and back gives up the wait', async () => {
    await withGame(site, {contextOptions: {serviceWorkers: 'block'}}, async (game) => {
      const held = [];
      await game.page.route('**/assets/1_1.jpg', (route) => { held.push(route); });
      await toLevelPopup(game);
      await game.clickNode('stagePlayButtons[0]');
      const first = await game.waitFor((dump) => shown(dump, 'loadingSign'), 'the loading sign');
      // Frames go on.
      let d = await game.waitForTime(first.time + 0.5);
      assert.equal(d.scene.current, 3);
      assert.equal(held.length, 1);

      await game.page.keyboard.press('Escape');
      d = await game.waitFor((dump) => !shown(dump, 'loadingLayer'), 'the wait to end');
      assert.equal(d.scene.current, 3);
      assert.equal(findNode(d, 'exitPopup').scale[0], 0, 'back gave up the wait, not more');
      assert.equal(shown(d, 'connectionPopup'), false);

      // The given-up download is not waited for again: the next tap asks afresh.
      await game.page.unroute('**/assets/1_1.jpg');
      await Promise.all(held.map((route) => route.continue().catch(() => {})));
      await game.clickNode('stagePlayButtons[0]');
      await expectLevelOne(game);
    });
  });

  test('a refused thumbnail leaves the level selection drawing and playable, and comes on it once allowed', async () => {
    await withGame(site, {contextOptions: {serviceWorkers: 'block'}}, async (game) => {
      let tries = 0;
      await game.page.route('**/assets/1_2_thumb.jpg', (route) => {
        tries += 1;
        return route.abort('connectionrefused');
      });
      await toLevelPopup(game);
      let d = await game.waitFor(() => tries === 3, 'three tries of the thumbnail');
      // Frames go on.
      d = await game.waitForTime(d.time + 0.3);
      assert.equal(inside(d, 'levelBox[1]', 'levelThumbnail').image, '', 'an empty place');
      assert.equal(inside(d, 'levelBox[0]', 'levelThumbnail').image, '1_1_thumb.jpg');
      const extent = (slot) => {
        const [x0, y0, x1, y1] = inside(d, `levelBox[${slot}]`, 'levelThumbnail').world;
        return [x1 - x0, y1 - y0].map((v) => Math.round(v * 100) / 100);
      };
      assert.deepEqual(extent(1), extent(0), 'the empty place has the picture\'s size');
      assert.equal(shown(d, 'loadingLayer'), false, 'no wait covers the screen');

      // Back online, the picture takes its place on the screen as it stands.
      await game.page.unroute('**/assets/1_2_thumb.jpg');
      d = await game.waitFor((dump) => inside(dump, 'levelBox[1]', 'levelThumbnail').image === '1_2_thumb.jpg',
                             'the thumbnail on the same screen');
      assert.equal(findNode(d, 'levelPopup').scale[0], 1, 'the screen was not built again');
      assert.deepEqual(extent(1), extent(0));
      await game.clickNode('stagePlayButtons[0]');
      await expectLevelOne(game);

      // The level selection built again shows it too.
      await game.page.keyboard.press('Escape');
      await game.waitForScene(3);
      d = await game.waitFor((dump) => inside(dump, 'levelBox[1]', 'levelThumbnail').image === '1_2_thumb.jpg',
                             'the thumbnail');
      assert.notEqual(inside(d, 'levelBox[1]', 'levelThumbnail').size[0], 0);
    });
  });

  test('a refused next-stage file keeps the player on the panel until it comes', async () => {
    await withGame(site, {contextOptions: {serviceWorkers: 'block'}}, async (game) => {
      let tries = 0;
      await game.page.route('**/assets/diffBg1.jpg', (route) => {
        tries += 1;
        return route.abort('connectionrefused');
      });
      await toLevelPopup(game);
      await game.clickNode('stagePlayButtons[0]');
      await expectLevelOne(game);
      await clearLevelOne(game);
      // The background fetch during the stage has given up by now.
      await game.waitFor(() => tries === 3, 'the background fetch to fail');

      await game.clickNode('nextButton');
      let d = await game.waitFor((dump) => shown(dump, 'loadingSign'), 'the loading sign');
      assert.equal(d.scene.current, 5);
      d = await game.waitFor((dump) => shown(dump, 'connectionPopup'), 'the connection message');
      assert.equal(tries, 6, 'the panel\'s next fetched afresh, three tries');
      assert.equal(d.scene.current, 5, 'no stage was built');
      assert.ok(shown(d, 'compLayer'), 'the panel stays');
      assert.equal(findNode(d, 'connectionLabel').text, 'This level needs a connection.');

      // Back closes the message and leaves the player on the panel; back online, next plays.
      await game.page.unroute('**/assets/diffBg1.jpg');
      await game.page.keyboard.press('Escape');
      d = await game.waitFor((dump) => !shown(dump, 'connectionPopup'), 'the message to close');
      assert.equal(d.scene.current, 5);
      assert.ok(shown(d, 'compLayer'));
      await game.clickNode('nextButton');
      d = await game.waitForScene(6);
      assert.equal(findNode(d, 'picture').image, 'diffBg1.jpg');
    });
  });

  test('a file still coming when the worker installs is handed over once it has come', async () => {
    await withGame(site, {}, async (game) => {
      // The tab's icon, which the page fetches after the first frame, held until the worker's
      // first install is under way.
      let release = null;
      const held = new Promise((resolve) => { release = resolve; });
      await game.page.route('**/app-icon-192.png', async (route) => {
        await held;
        await route.continue();
      });
      await game.goto('?seed=1');
      await game.waitForScene(1, 60000);
      await game.page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return Boolean(registration && registration.installing);
      });
      release();
      await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      assert.equal(game.server.sent.filter((r) => r.path === '/app-icon-192.png').length, 1,
                       'the icon came once');
    });
  });

  test('a second visit with the network gone plays level 1', async () => {
    await withGame(site, {}, async (game) => {
      await game.goto('?seed=1');
      await game.waitForScene(1, 60000);
      await game.page.evaluate(() => navigator.serviceWorker.ready);
      await game.waitFor(() => true, 'a frame');
      await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
      assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ['192x192', '512x512']);
      assert.equal(manifest.display, 'fullscreen');
      await toLevelPopup(game);
      await game.clickNode('stagePlayButtons[0]');
      await expectLevelOne(game);

      // The server goes away and the browser goes offline; a new tab starts the game again.
      game.server.closeAllConnections();
      await new Promise((resolve) => game.server.close(resolve));
      await game.context.setOffline(true);
      await game.page.close();
      await game.newPage();
      await toLevelPopup(game);
      await game.clickNode('stagePlayButtons[0]');
      await expectLevelOne(game);
    });
  });
});
