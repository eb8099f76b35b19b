// The web version on a phone and beside other tabs, in headless Chromium: a 390x844 touch
// screen at three device pixels per point held upright shows the game letterboxed under a
// notice to turn it and takes no play; turned, level 1 plays through both stages by taps. Two
// tabs never both play: a second tab offers to play here and the first then saves and stops,
// so no saved progress is lost; and a hidden page is silent.
//
//   tools/web/build.sh && node --test tests/web/
import assert from 'node:assert/strict';
import {mkdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {GamePage, centreOf, findListed, findNode, menuToFirstStage, skipUnlessBuilt} from './GamePage.mjs';
import {decodePng} from './Png.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');
// Pictures for people to look at; kept out of the repository.
const shots = process.env.HS_WEB_SHOTS || join(root, 'build-web', 'shots');

const skip = skipUnlessBuilt(site, 'index.html');

const phone = {viewport: {width: 390, height: 844}, device: {isMobile: true, deviceScaleFactor: 3}};

function panelOpen(dump) {
  const panel = findNode(dump, 'compLayer');
  return panel && panel.visible && panel.scale[0] === 1;
}

// A finger's tap on a named node, once it can take it.
async function touch(game, name) {
  const p = await game.pagePoint(centreOf(await game.waitForPressable(name), name));
  await game.page.touchscreen.tap(p.x, p.y);
}

async function shoot(game, name) {
  mkdirSync(shots, {recursive: true});
  writeFileSync(join(shots, name), await game.page.screenshot());
}

// From the main menu to level 1's hidden-object stage, cleared, by taps (touch, or the mouse).
async function clearFirstStage(game, tap) {
  const press = (name) => tap(game, name);
  await findListed(game, await menuToFirstStage(game, press), press);
  return game.waitFor((dump) => panelOpen(dump) && dump.store.level === '1', 'the panel');
}

const click = (game, name) => game.clickNode(name);

describe('the web version on a phone and in several tabs', {skip}, () => {
  test('upright, the phone shows the boxed game and a notice and takes no play', async () => {
    const game = await GamePage.open(site, phone);
    const console = [];
    game.page.on('console', (message) => console.push({type: message.type(), text: message.text()}));
    try {
      await game.goto('?seed=1');
      let d = await game.waitFor((dump) => dump.scene.current === 0, 'the splash');
      assert.equal(await game.evaluate('hs.upright'), true);
      assert.equal(await game.page.locator('#turn-notice').isVisible(), true);
      const [fw, fh] = d.frame;
      const [vx, vy, vw, vh] = d.viewport;
      assert.deepEqual([vx, vw], [0, fw], 'the design area spans the width');
      assert.ok(Math.abs(vh - (fw * 3) / 4) <= 1 && Math.abs(vy - (fh - vh) / 2) <= 1,
                `letterboxed and centred: ${JSON.stringify([d.frame, d.viewport])}`);

      // The splash would give way to the menu after 2 s; held, the clock stands still over the
      // frames of 2.5 s.
      await game.waitBrowserFrames(10);
      const held = (await game.dump()).time;
      await game.page.touchscreen.tap(195, 422);
      await game.page.touchscreen.tap(60, 100);
      await game.waitBrowserFrames(150);
      d = await game.dump();
      assert.equal(d.time, held, 'the clock stands still while upright');
      assert.equal(d.scene.current, 0);
      await shoot(game, 'portrait-notice.png');

      await game.page.setViewportSize({width: 844, height: 390});
      d = await game.waitForScene(1);
      assert.equal(await game.page.locator('#turn-notice').isVisible(), false);
      assert.deepEqual(d.viewport, [0, 0, ...d.frame], 'a wide frame is filled');

      // Upright again on the main menu: a tap where its play button shows does nothing, and
      // the game goes on once turned back.
      await game.page.setViewportSize({width: 390, height: 844});
      await game.page.locator('#turn-notice').waitFor({state: 'visible'});
      await game.waitBrowserFrames(10);
      const menu = await game.dump();
      // The menu, boxed, shows behind the notice: the canvas that changed size is drawn again.
      const shot = decodePng(await game.page.screenshot());
      const [, boxTop, , boxHeight] = menu.viewport.map((v) => v / 3);
      let brightest = 0;
      for (let x = 10; x < 380; x += 10) {
        const i = ((Math.floor((boxTop + boxHeight - 12) * 3) * shot.width) + x * 3) * 4;
        brightest = Math.max(brightest, shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]);
      }
      assert.ok(brightest > 24, `the boxed game behind the notice (brightest ${brightest})`);
      const play = await game.pagePoint(centreOf(menu, 'playButton'));
      await game.page.touchscreen.tap(play.x, play.y);
      await game.waitBrowserFrames(60);
      d = await game.dump();
      assert.equal(d.scene.current, 1, 'the play button took no tap');
      assert.equal(d.time, menu.time, 'the clock stands still');
      await game.page.setViewportSize({width: 844, height: 390});
      await game.waitForTime(menu.time + 0.5);
      assert.deepEqual(game.problems, []);
      // The engine's info lines are info in the console, not warnings.
      const launch = console.find((m) => m.text.includes('creating the application object'));
      assert.equal(launch && launch.type, 'info', JSON.stringify(launch));
    } finally {
      await game.close();
    }
  });

  test('a tall window with a mouse plays in the letterboxed frame; the bars take no click', async () => {
    const game = await GamePage.open(site, {viewport: {width: 600, height: 1000}, device: {hasTouch: false}});
    try {
      await game.goto('?seed=1');
      let d = await game.waitForScene(1);
      assert.equal(await game.evaluate('hs.upright'), false, 'no notice without a touch screen');
      assert.ok(d.viewport[1] > 0, `letterboxed: ${JSON.stringify(d.viewport)}`);
      assert.equal(findNode(d, 'soundButton').scale[0], 1, 'buttons shaped as at 4:3');
      // Straight above the play button, in the top bar.
      const play = await game.pagePoint(centreOf(d, 'playButton'));
      await game.page.mouse.click(play.x, 20);
      await game.waitGameSeconds(0.5);
      assert.equal((await game.dump()).scene.current, 1, 'the bar took no click');
      await game.clickNode('playButton');
      await game.waitForScene(2);
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });

  test('turned, level 1 plays through both stages by taps', async () => {
    const game = await GamePage.open(site, phone);
    try {
      await game.goto('?seed=1');
      await game.waitFor((dump) => dump.scene.current === 0, 'the splash');
      assert.equal(await game.evaluate('hs.upright'), true);
      await game.page.setViewportSize({width: 844, height: 390});
      await game.waitForScene(1);
      assert.equal(await game.evaluate('hs.upright'), false);
      await clearFirstStage(game, touch);
      await shoot(game, 'phone-landscape-panel.png');
      await touch(game, 'nextButton');
      await game.waitForScene(6);
      let d = await game.waitFor((dump) => !findNode(dump, 'readyLayer').visible, 'the banner to go');
      assert.equal(d.scene.stage, '1-2', 'the dump names the stage, as the runner\'s does');
      for (let i = 0; i < 10; ++i) {
        await touch(game, `rightBoxes[${i}]`);
        d = await game.waitFor((dump) => findNode(dump, `leftBoxes[${i}]`).tag === 1, `difference ${i}`);
      }
      d = await game.waitFor((dump) => dump.store.level === '2', 'the level saved');
      assert.ok(Number(d.store['1_sub_score2']) > 0);
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });

  test('one tab plays at a time and no saved progress is lost', async () => {
    const b = await GamePage.open(site);
    let a = null;
    let c = null;
    try {
      await b.goto('?seed=1');
      const menu = await b.waitForScene(1);
      assert.equal(await b.evaluate('hs.tab'), 'playing');

      a = await b.openTab();
      await a.goto('?seed=1');
      await a.page.locator('#play-here').waitFor({state: 'visible'});
      assert.equal(await a.evaluate('hs.tab'), 'elsewhere');
      await a.waitBrowserFrames(60);
      assert.equal(await a.evaluate("hs.events.filter((e) => e.name === 'firstFrame').length"), 0,
                   'the game does not start here');

      await a.page.click('#play-here');
      await a.waitForScene(1);
      assert.equal(await b.evaluate('hs.tab'), 'stopped');
      assert.equal(await b.page.locator('#play-here').isVisible(), true);
      const cleared = await clearFirstStage(a, click);
      const score = cleared.store['1_sub_score1'];
      assert.ok(Number(score) > 0);

      // The stopped tab takes no taps and writes nothing. (Chromium runs frames only in the
      // tab in front.)
      await b.page.bringToFront();
      const stopped = await b.dump();
      const sound = await b.pagePoint(centreOf(menu, 'soundButton'));
      await b.page.mouse.click(sound.x, sound.y);
      await b.page.mouse.click(sound.x, sound.y);
      await b.waitBrowserFrames(30);
      assert.equal((await b.dump()).time, stopped.time);

      // Play here again in B: A saves and stops, B starts afresh from what A saved, and its own
      // writes (the sound off and on) keep A's progress.
      await b.page.click('#play-here');
      let d = await b.waitForScene(1);
      assert.equal(await a.evaluate('hs.tab'), 'stopped');
      assert.equal(d.store.level, '1');
      assert.equal(d.store['1_sub_score1'], score);
      await b.clickNode('soundButton');
      await b.waitFor((dump) => dump.store.isBGMEnable === 'isBGMEnablefalse', 'the sound off');
      await b.clickNode('soundButton');
      // A dump reads the store only once its write-back to IndexedDB has ended.
      await b.waitFor((dump) => dump.store.isBGMEnable === 'isBGMEnabletrue', 'the sound back on');

      await a.page.close();
      await b.page.close();
      c = await b.openTab();
      await c.goto('?seed=1');
      d = await c.waitForScene(1);
      assert.equal(await c.evaluate('hs.tab'), 'playing');
      assert.equal(d.store.level, '1');
      assert.equal(d.store['1_sub_score1'], score);
      assert.deepEqual([...b.problems, ...a.problems, ...c.problems], []);
    } finally {
      await b.close();
    }
  });

  test('a hidden page is silent until it is shown again', async () => {
    const game = await GamePage.open(site);
    try {
      await game.goto('?seed=1');
      await game.waitForScene(1);
      await game.click({x: 150, y: 420});
      const until = (wanted) => game.waitUntil(
        `Module.SDL2.audioContext.state === '${wanted}' && Module.SDL2.audioContext.state`, `audio ${wanted}`);
      assert.equal(await until('running'), 'running', 'sound starts with the first tap');

      await game.setHidden(true);
      assert.equal(await until('suspended'), 'suspended');
      await game.setHidden(false);
      assert.equal(await until('running'), 'running');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});
