// The page as the game's host: the share, rate and privacy-policy buttons, answered inside the
// browser's handler of the click that pressed them (where a new tab, the share sheet and the
// clipboard are allowed), the privacy page offline, and advertisement breaks through a portal's
// adBreak(), with the game's clock held and its sound silent while one runs, and a failing one
// that the game outlives.
//
//   tools/web/build.sh && node --test tests/web/WebHostServices.test.mjs
import assert from 'node:assert/strict';
import {existsSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {findListed, findNode, skipUnlessBuilt, walk, withGame} from './GamePage.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');
const cache = join(site, '..', 'game', 'CMakeCache.txt');
// Pictures for people to look at; kept out of the repository.
const shots = process.env.HS_WEB_SHOTS || join(root, 'build-web', 'shots');

function shoot(name, png) {
  mkdirSync(shots, {recursive: true});
  writeFileSync(join(shots, name), png);
}

const skip = skipUnlessBuilt(site, 'host-services.js', [[existsSync(cache), `no web build cache at ${cache}`]]);
const noWorker = {contextOptions: {serviceWorkers: 'block'}};

// The links the web build was made with.
function hostLinks() {
  const value = (name) => {
    const line = readFileSync(cache, 'utf8').split('\n').find((l) => l.startsWith(`${name}:`));
    return line.slice(line.indexOf('=') + 1);
  };
  return {shareText: value('HS_SHARE_TEXT'), gamePage: value('HS_GAME_PAGE_URL'),
          storePage: value('HS_STORE_PAGE_URL'), privacyPage: value('HS_PRIVACY_PAGE')};
}

// Notes every new tab the page opens, and which event the browser was dispatching then
// (window.event): none outside an event's handlers, as in an animation frame.
function watchOpen() {
  const open = window.open;
  window.hsOpened = [];
  window.open = function (url, ...rest) {
    hsOpened.push({url: String(url), during: window.event ? window.event.type : null});
    return open.call(this, url, ...rest);
  };
}

async function toMainMenu(game) {
  await game.goto('?seed=1');
  await game.waitForScene(1, 60000);
}

// From the main menu to the first chapter's levels, as a player taps.
async function toLevelSelection(game) {
  await game.clickNode('playButton');
  await game.waitForScene(2);
  await game.clickNode('chapterPlayButton');
  // The screen asks for its break as it is built: the clock may stand still from then on.
  return game.waitFor((d) => d.scene.current === 3, 'the level selection');
}

async function playLevelOne(game) {
  await game.clickNode('levelBox[0]');
  await game.waitFor((d) => findNode(d, 'levelPopup').scale[0] === 1, 'the level popup');
  await game.clickNode('stagePlayButtons[0]');
  return untilPlaying(game, 5);
}

async function untilPlaying(game, type) {
  await game.waitForScene(type);
  return game.waitFor((d) => !findNode(d, 'readyLayer').visible, 'the ready banner to go');
}

// The world rectangle of a node, as [x0, y0, x1, y1].
function rectOf(world, node) {
  const xs = [0, node.size[0]].flatMap((x) => [0, node.size[1]].map((y) => world.a * x + world.c * y + world.tx));
  const ys = [0, node.size[0]].flatMap((x) => [0, node.size[1]].map((y) => world.b * x + world.d * y + world.ty));
  return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
}

// A point of the picture as far as can be from every node named by `pattern`: a wrong tap.
function missPoint(dump, pattern) {
  const rects = [...walk(dump.root)].filter(({node}) => pattern.test(node.name || ''))
      .map(({node, world}) => rectOf(world, node));
  let best = null;
  for (let x = 60; x <= 964; x += 16) {
    for (let y = 130; y <= 638; y += 16) {
      const gap = Math.min(...rects.map(([x0, y0, x1, y1]) =>
        Math.hypot(Math.max(x0 - x, 0, x - x1), Math.max(y0 - y, 0, y - y1))));
      if (!best || gap > best.gap) {
        best = {x, y, gap};
      }
    }
  }
  return best;
}

// Wrong taps until the clock has run out: every fifth costs five seconds, and the stage ends at
// the clock's next tick. Taps come in bursts, so that frames run in between.
async function runOutOfTime(game, pattern) {
  const point = missPoint(await game.dump(), pattern);
  const page = await game.pagePoint(point);
  for (let taps = 0; taps < 400; ++taps) {
    await game.page.mouse.click(page.x, page.y);
    if (taps % 20 === 19) {
      await game.waitBrowserFrames(6);
      const d = await game.dump();
      // The stage builds its panel as it ends, and grows it a second later.
      if (d && findNode(d, 'compLayer')?.visible) {
        return;
      }
    }
  }
  throw new Error('the clock did not run out');
}

async function spotEveryDifference(game) {
  for (let i = 0; i < 10; ++i) {
    const d = await game.dump();
    if (findNode(d, `leftBoxes[${i}]`).tag !== 1) {
      await game.clickNode(`leftBoxes[${i}]`);
      await game.waitFor((dump) => findNode(dump, `leftBoxes[${i}]`).tag === 1, `difference ${i}`);
    }
  }
}

describe('the page as the game\'s host', {skip}, () => {
  const links = skip ? {} : hostLinks();

  test('share goes to the Web Share API inside the click; a closed share sheet is no error', async () => {
    await withGame(site, noWorker, async (game) => {
      await game.context.addInitScript(() => {
        window.hsShared = [];
        navigator.share = (data) => {
          hsShared.push({data, during: window.event ? window.event.type : null});
          return hsShared.length === 1 ? Promise.resolve()
                                       : Promise.reject(new DOMException('Share canceled', 'AbortError'));
        };
      });
      await toMainMenu(game);
      await game.clickNode('shareButton');
      await game.page.waitForFunction(() => hsShared.length === 1);
      assert.deepEqual(await game.evaluate('hsShared'), [{
        data: {title: 'Hidden Spots', text: links.shareText, url: links.gamePage}, during: 'mouseup'}]);

      await game.clickNode('shareButton');
      await game.page.waitForFunction(() => hsShared.length === 2);
      await game.waitGameSeconds(0.3);
      assert.deepEqual(await game.evaluate('hs.notices'), [], 'no notice, no clipboard');
    });
  });

  test('without the Web Share API the link goes to the clipboard and the page says so', async () => {
    await withGame(site, noWorker, async (game) => {
      await game.context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: game.url});
      await game.context.addInitScript(() => { delete Navigator.prototype.share; });
      await toMainMenu(game);
      await game.clickNode('shareButton');
      await game.page.waitForFunction(() => hs.notices.length === 1);
      assert.deepEqual(await game.evaluate('hs.notices'), ['Link copied to the clipboard']);
      assert.equal(await game.page.evaluate(() => navigator.clipboard.readText()),
                   `${links.shareText} ${links.gamePage}`);
      assert.ok(await game.page.locator('#host-notice').isVisible());
      shoot('host-notice.png', await game.page.screenshot());
      await game.page.locator('#host-notice').waitFor({state: 'hidden', timeout: 5000});
    });
  });

  test('rate and the privacy policy open a new tab on their page, from inside the click', async () => {
    await withGame(site, noWorker, async (game) => {
      await game.context.addInitScript(watchOpen);
      const external = [];
      await game.context.route(`${new URL(links.gamePage).origin}/**`, (route) => {
        external.push(route.request().url());
        return route.fulfill({contentType: 'text/html', body: '<title>The game\'s page</title>'});
      });
      await toMainMenu(game);
      const ratePage = links.storePage || links.gamePage;
      const [store] = await Promise.all([game.context.waitForEvent('page'), game.clickNode('rateButton')]);
      await store.waitForLoadState();
      assert.equal(store.url(), ratePage);
      assert.equal(await store.title(), 'The game\'s page');
      await store.close();
      await game.waitFor((d) => d.store.RateDone === 'true', 'the rate remembered');

      const [policy] = await Promise.all([game.context.waitForEvent('page'), game.clickNode('policyButton')]);
      await policy.waitForLoadState();
      assert.equal(policy.url(), new URL(links.privacyPage, game.url).href);
      assert.equal(await policy.title(), 'Hidden Spots: privacy policy');
      assert.deepEqual(await game.evaluate('hsOpened'), [{url: ratePage, during: 'mouseup'},
                                                         {url: policy.url(), during: 'mouseup'}]);
      assert.deepEqual(external, [ratePage]);
    });
  });

  test('the privacy page opens offline from the service worker\'s copy', async () => {
    await withGame(site, {}, async (game) => {
      await toMainMenu(game);
      await game.page.evaluate(() => navigator.serviceWorker.ready);
      await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      game.server.closeAllConnections();
      await new Promise((resolve) => game.server.close(resolve));
      await game.context.setOffline(true);

      const [policy] = await Promise.all([game.context.waitForEvent('page'), game.clickNode('policyButton')]);
      await policy.waitForLoadState();
      assert.equal(await policy.title(), 'Hidden Spots: privacy policy');
      assert.match(await policy.locator('main').innerText(), /nothing leaves your device|never sends/i);
      await policy.setViewportSize({width: 800, height: 1000});
      shoot('privacy-page.png', await policy.screenshot({fullPage: true}));
    });
  });

  // A portal's ad interface that shows each break until the test ends it; the audio context's
  // state is noted as each break starts.
  function stubAds() {
    window.hsAds = {breaks: [], config: []};
    window.adConfig = (options) => hsAds.config.push(options);
    window.adBreak = (placement) => {
      const entry = {type: placement.type, name: placement.name, running: false};
      hsAds.breaks.push(entry);
      setTimeout(() => {
        entry.audioBefore = Module.SDL2 && Module.SDL2.audioContext.state;
        entry.running = true;
        placement.beforeAd();
      }, 0);
      entry.end = () => {
        entry.running = false;
        placement.afterAd();
        placement.adBreakDone({breakStatus: 'viewed'});
      };
    };
  }

  // The break the game asked for just now: the game stands still and is silent until it ends.
  async function expectBreak(game, count, what) {
    await game.page.waitForFunction((n) => hsAds.breaks.length === n && hsAds.breaks[n - 1].running,
                                    count, {timeout: 20000});
    await game.waitBrowserFrames(12);
    const during = await game.dump();
    await game.waitBrowserFrames(48);
    const later = await game.dump();
    assert.equal(later.time, during.time, `${what}: the clock holds during the break`);
    const audio = () => game.evaluate('Module.SDL2.audioContext.state');
    assert.equal(await audio(), 'suspended', `${what}: silent during the break`);
    const entry = await game.evaluate(`(({type, name, audioBefore}) => ({type, name, audioBefore}))(hsAds.breaks[${count - 1}])`);
    assert.deepEqual(entry, {type: 'next', name: 'hidden-spots-2', audioBefore: 'running'}, what);

    await game.evaluate(`hsAds.breaks[${count - 1}].end()`);
    const after = await game.waitFor((d) => d.time > later.time + 0.3, `${what}: the game to go on`);
    assert.equal(await audio(), 'running', `${what}: the sound comes back`);
    return after;
  }

  const panelUp = (game) => game.waitFor((d) => findNode(d, 'compLayer').scale[0] === 1, 'the panel');

  // The stage running out of time, played again from its panel and cleared: a break at each
  // end, the `first`th and the one after; the panel is up at the end.
  async function endBothWays(game, type, targets, clear, first) {
    await runOutOfTime(game, targets);
    let d = await expectBreak(game, first, `stage ${type}'s game over`);
    assert.equal(findNode(d, 'compTitle').image, 'popup_gameover.png');
    await panelUp(game);
    await game.clickNode('compReplayButton');
    await clear(game, await untilPlaying(game, type));
    d = await expectBreak(game, first + 1, `stage ${type}'s completion`);
    assert.equal(findNode(d, 'compTitle').image, 'levelcompletedtex.png');
    await panelUp(game);
  }

  test('an interstitial at every moment the game shows one, the game held and silent meanwhile', async () => {
    await withGame(site, noWorker, async (game) => {
      await game.context.addInitScript(stubAds);
      await game.context.addInitScript(watchOpen);
      await game.context.addInitScript(() => {
        window.hsShared = [];
        navigator.share = async (data) => { hsShared.push(data); };
      });
      await game.context.route(`${new URL(links.gamePage).origin}/**`,
                               (route) => route.fulfill({contentType: 'text/html', body: ''}));
      await toMainMenu(game);
      await toLevelSelection(game);
      await expectBreak(game, 1, 'the level selection');
      assert.deepEqual(await game.evaluate('hsAds.config'), [{preloadAdBreaks: 'on', sound: 'on'}],
                       'asked once to preload');

      await playLevelOne(game);
      await endBothWays(game, 5, /^objects\[\d+\]$/, findListed, 2);
      await game.clickNode('nextButton');
      await untilPlaying(game, 6);
      await endBothWays(game, 6, /^(left|right)Boxes\[\d+\]$/, spotEveryDifference, 4);
      assert.equal(await game.evaluate('hsAds.breaks.length'), 5, 'no other break');

      // The panel's own rate and share buttons: the store page in a new tab, remembered as
      // rated, and the link on its way.
      await game.evaluate('hsOpened.length = 0');
      const [store] = await Promise.all([game.context.waitForEvent('page'), game.clickNode('rateButton')]);
      await store.waitForLoadState();
      assert.equal(store.url(), links.storePage || links.gamePage);
      assert.deepEqual(await game.evaluate('hsOpened'), [{url: store.url(), during: 'mouseup'}]);
      await store.close();
      await game.waitFor((dump) => dump.store.RateDone === 'true', 'the rate remembered');
      await game.clickNode('shareButton');
      await game.page.waitForFunction(() => hsShared.length === 1);
    });
  });

  test('a break that starts while the page is hidden keeps the sound off until it ends', async () => {
    await withGame(site, noWorker, async (game) => {
      // A portal whose break starts and ends when the test says.
      await game.context.addInitScript(() => {
        window.hsAds = {breaks: []};
        window.adBreak = (placement) => hsAds.breaks.push(placement);
      });
      await toMainMenu(game);
      const audio = (wanted) => game.waitUntil(
        `Module.SDL2.audioContext.state === '${wanted}' && Module.SDL2.audioContext.state`, `audio ${wanted}`);
      // A tap on the backdrop, where no button is, lets the sound start.
      await game.click({x: 150, y: 420});
      await audio('running');
      await toLevelSelection(game);
      await game.waitUntil('hsAds.breaks.length === 1', 'the break asked for');
      await game.setHidden(true);
      await audio('suspended');
      await game.evaluate('hsAds.breaks[0].beforeAd()');
      await game.setHidden(false);
      await game.waitBrowserFrames(30);
      assert.equal(await game.evaluate('Module.SDL2.audioContext.state'), 'suspended', 'silent while the break runs');
      await game.evaluate('hsAds.breaks[0].afterAd(), hsAds.breaks[0].adBreakDone({breakStatus: \'viewed\'})');
      await audio('running');
    });
  });

  test('an ad interface that throws or fails leaves the game going', async () => {
    await withGame(site, noWorker, async (game) => {
      await game.context.addInitScript(() => {
        window.hsAds = {calls: 0};
        window.adBreak = (placement) => {
          hsAds.calls += 1;
          if (hsAds.calls === 1) {
            throw new Error('no ads here');
          }
          placement.beforeAd();
          setTimeout(() => placement.adBreakDone({breakStatus: 'error'}), 300);
        };
      });
      await toMainMenu(game);
      let d = await toLevelSelection(game);
      assert.equal(await game.evaluate('hsAds.calls'), 1);
      await game.waitFor((dump) => dump.time > d.time + 0.5, 'the game to go on past a throwing break');

      await game.clickNode('backButton');
      await game.waitForScene(2);
      await game.clickNode('chapterPlayButton');
      d = await game.waitForScene(3);
      assert.equal(await game.evaluate('hsAds.calls'), 2);
      await game.waitFor((dump) => dump.time > d.time + 0.5, 'the game to go on past a failed break');
      assert.equal(await game.evaluate('Module.SDL2.audioContext.state'), 'running');
      await playLevelOne(game);
    });
  });
});
