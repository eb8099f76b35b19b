// Two real touch points on a phone's screen, in headless Chromium: on a 390x844 phone turned
// sideways, a pinch on level 1's picture zooms it and keeps the spot between the fingers between
// them.
//
//   tools/web/build.sh && node --test tests/web/PhonePinch.test.mjs
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {GamePage, centreOf, findNode, menuToFirstStage, skipUnlessBuilt, walk} from './GamePage.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');
const skip = skipUnlessBuilt(site, 'index.html');

const phone = {viewport: {width: 390, height: 844}, device: {isMobile: true, deviceScaleFactor: 3}};

async function touch(game, name) {
  const p = await game.pagePoint(centreOf(await game.waitForPressable(name), name));
  await game.page.touchscreen.tap(p.x, p.y);
}

// The picture layer's map from its own points to the window's, and back.
function pictureMap(dump) {
  for (const {node, world} of walk(dump.root)) {
    if (node.name === 'sceneLayer') {
      const det = world.a * world.d - world.b * world.c;
      return {
        toWindow: ({x, y}) => ({x: world.a * x + world.c * y + world.tx, y: world.b * x + world.d * y + world.ty}),
        toPicture: ({x, y}) => {
          const [dx, dy] = [x - world.tx, y - world.ty];
          return {x: (world.d * dx - world.c * dy) / det, y: (world.a * dy - world.b * dx) / det};
        },
        scale: node.scale[0],
      };
    }
  }
  throw new Error('no picture layer');
}

// Page points to design points: hs.designToPage, turned round.
async function pageToDesign(game) {
  const [a, b] = [await game.pagePoint({x: 0, y: 0}), await game.pagePoint({x: 1024, y: 768})];
  return ({x, y}) => ({x: ((x - a.x) / (b.x - a.x)) * 1024, y: ((y - a.y) / (b.y - a.y)) * 768});
}

// A page point on the picture, in whole CSS pixels, with room for fingers `reach` CSS pixels to
// each side of it that land clear of every hidden object (a finger on one would press it).
async function clearSpot(game, dump, reach) {
  const toDesign = await pageToDesign(game);
  const boxes = [];
  for (const {node, world, visible} of walk(dump.root)) {
    if (visible && /^objects\[\d+\]$/.test(node.name || '')) {
      const [w, h] = node.size;
      boxes.push([world.tx - 10, world.ty - 10, world.tx + world.a * w + 10, world.ty + world.d * h + 10]);
    }
  }
  const onObject = ({x, y}) => boxes.some(([x0, y0, x1, y1]) => x >= x0 && x <= x1 && y >= y0 && y <= y1);
  for (let y = 300; y <= 500; y += 20) {
    for (let x = 300; x <= 700; x += 20) {
      const centre = await game.pagePoint({x, y});
      const page = {x: Math.round(centre.x), y: Math.round(centre.y)};
      const fingers = [{x: page.x - reach, y: page.y}, {x: page.x + reach, y: page.y}].map(toDesign);
      if (!fingers.some(onObject)) {
        return page;
      }
    }
  }
  throw new Error('no spot on the picture clear of objects');
}

// Two fingers through Chromium's touch input, spreading evenly about a page point.
async function pinch(game, centre, from, to, steps) {
  const points = (half) => [{x: centre.x - half, y: centre.y, id: 1}, {x: centre.x + half, y: centre.y, id: 2}];
  await game.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points(from)});
  for (let i = 1; i <= steps; ++i) {
    // Each move in a frame of its own.
    await game.waitBrowserFrames(1);
    const half = from + Math.round(((to - from) * i) / steps);
    await game.cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: points(half)});
  }
  await game.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

describe('a pinch on a phone', {skip}, () => {
  test('keeps the spot of the picture between the fingers between them', async () => {
    const game = await GamePage.open(site, phone);
    try {
      await game.goto('?seed=1');
      await game.waitFor((dump) => dump.scene.current === 0, 'the splash');
      await game.page.setViewportSize({width: 844, height: 390});
      await game.waitForScene(1);
      let d = await menuToFirstStage(game, (name) => touch(game, name));

      // Fingers 60 CSS pixels either side of the spot spread to 120: 146 design points more
      // apart, three quarters more zoom.
      const page = await clearSpot(game, d, 60);
      const mid = (await pageToDesign(game))(page);
      const held = pictureMap(d).toPicture(mid);
      await pinch(game, page, 60, 120, 12);
      // The lift reaches the game in its next frames.
      d = await game.waitGameSeconds(0.2);
      const after = pictureMap(d);
      const now = after.toWindow(held);
      assert.ok(after.scale > 1.6 && after.scale < 1.8, `zoomed to ${after.scale}`);
      assert.ok(Math.hypot(now.x - mid.x, now.y - mid.y) <= 1.5,
                `the spot under the fingers moved from ${JSON.stringify(mid)} to ${JSON.stringify(now)}`);
      assert.equal(d.scene.current, 5);
      assert.equal(findNode(d, 'foundLabel').text, '0/10', 'the fingers pressed nothing');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});
