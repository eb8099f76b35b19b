// What a player does with the web version, the same in every browser engine (Browsers.mjs):
// a first visit that downloads each file once, the main menu, Escape and the system back, level 1
// played by clicks, progress kept over a reload with the worker in control, a second visit with
// the server gone, the one-tab lock and its take-over, the exit prompt's yes leaving the page,
// the site over HTTPS as a host serves it, and a browser without WebGL or with code that did not
// come whole told why the game cannot start; no page error anywhere. Each engine's file
// (Player*.test.mjs) runs these.
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync,
        writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {engineMissing, openEngine} from './Browsers.mjs';
import {contrast, findListed, findNode, menuToFirstStage, siteMissing} from './GamePage.mjs';
import {certificatesMissing, runCertificate} from './RunCertificate.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');
// Pictures and figures for people to look at; kept out of the repository.
const out = process.env.HS_WEB_SHOTS || join(root, 'build-web', 'shots');

// A folder that serves as the built site with `file` and its compressed copies replaced by
// `bytes`, or left out where `bytes` is null.
function siteWith(file, bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'hs-site-'));
  for (const name of readdirSync(site).filter((n) => n !== file && !n.startsWith(file + '.'))) {
    symlinkSync(join(site, name), join(dir, name));
  }
  if (bytes) {
    writeFileSync(join(dir, file), bytes);
  }
  return dir;
}

const promptShown = (d) => findNode(d, 'exitPopup').visible && findNode(d, 'exitPopup').scale[0] === 1;
const promptHidden = (d) => findNode(d, 'exitPopup').scale[0] === 0;

// The WCAG contrast of an element's text against its background (the first opaque one up the
// tree), whose colours the page gives.
async function contrastOf(tab, selector) {
  const colours = await tab.evaluate(`(() => {
    const rgb = (text) => text.match(/[\\d.]+/g).map(Number);
    const element = document.querySelector(${JSON.stringify(selector)});
    let back = element;
    while (back && (getComputedStyle(back).backgroundColor === 'transparent' ||
                    rgb(getComputedStyle(back).backgroundColor)[3] < 1)) {
      back = back.parentElement;
    }
    return [rgb(getComputedStyle(element).color),
            rgb(back ? getComputedStyle(back).backgroundColor : 'rgb(0, 0, 0)')].map((c) => c.slice(0, 3));
  })()`);
  return contrast(...colours);
}

export function playerPaths(engine) {
  const skip = engineMissing(engine) || siteMissing(site, 'sw.js');

  describe(`a player in ${engine}`, {skip}, () => {
    let session = null;
    let tab = null;

    before(async () => {
      session = await openEngine(engine, site);
      tab = await session.newTab();
    });

    after(async () => {
      if (session) {
        await session.close();
      }
    });

    test('a first visit: each file once, the menu, Escape and the system back', async () => {
      // A page before the game's, for the system back to go back to.
      await tab.navigate(tab.url + 'later-assets.txt');
      await tab.goto('?seed=1');
      await tab.waitForScene(1);
      await tab.waitUntil('navigator.serviceWorker.controller !== null', 'the worker to take over');
      const requests = {};
      for (const {path, status} of tab.server.sent) {
        requests[path] = requests[path] || {200: 0, 304: 0};
        requests[path][status] += 1;
      }
      mkdirSync(out, {recursive: true});
      writeFileSync(join(out, `requests-${engine}.json`), JSON.stringify(requests, null, 1) + '\n');
      const pageNames = ['/', '/index.html'];
      const twice = Object.entries(requests)
        .filter(([path, count]) => !pageNames.includes(path) && count[200] + count[304] > 1);
      assert.deepEqual(twice, [], 'every file is asked for once');
      for (const file of ['/game.wasm', '/game.js', '/shared.data', '/assets/lbox.jpg']) {
        assert.equal(requests[file] && requests[file][200], 1, file);
      }
      // The worker takes the page's own bytes from the HTTP cache. WebKitGTK's automation session
      // keeps no HTTP cache (even a fetch with cache 'force-cache' goes to the server), so there
      // the page comes twice.
      const page = pageNames.reduce((n, path) => n + (requests[path] ? requests[path][200] : 0), 0);
      assert.equal(page, engine === 'webkit' ? 2 : 1, 'the page, under either of its names');

      await tab.pressEscape();
      await tab.waitFor(promptShown, 'the exit prompt');
      // The system back is the game's back key: the prompt closes, the page stays.
      await tab.back();
      const d = await tab.waitFor(promptHidden, 'the prompt to close');
      assert.equal(d.scene.current, 1);
      assert.ok((await tab.currentUrl()).includes('?seed=1'), await tab.currentUrl());
      await tab.back();
      await tab.waitFor(promptShown, 'the exit prompt from a second back');
      await tab.clickNode('exitNoButton');
      await tab.waitFor(promptHidden, 'the prompt to close');
      assert.deepEqual(await tab.pageProblems(), []);
    });

    test('level 1 by clicks; a reload keeps the progress, with the worker in control', async () => {
      const stage = await menuToFirstStage(tab);
      assert.equal(findNode(stage, 'foundLabel').text, '0/10');
      await findListed(tab, stage);
      const d = await tab.waitFor((dump) => dump.store.level === '1', 'the saved progress');
      const score = d.store['1_sub_score1'];
      assert.ok(Number(score) > 0, `a best score (${score})`);
      assert.deepEqual(await tab.pageProblems(), []);
      await tab.reload();
      const menu = await tab.waitForScene(1);
      assert.equal(menu.store.level, '1');
      assert.equal(menu.store['1_sub_score1'], score);
      assert.equal(await tab.evaluate('navigator.serviceWorker.controller !== null'), true);
      // A browser that offers no way to keep a site's storage (WebKit) may clear it: the player
      // is told how to keep it, at the menu.
      if (!(await tab.evaluate('Boolean(navigator.storage && navigator.storage.persist)'))) {
        await tab.waitUntil("hs.pageNotices.includes('keep')", 'the notice on keeping progress');
        assert.ok(await contrastOf(tab, '#keep-notice p') >= 4.5, 'the notice reads');
        mkdirSync(out, {recursive: true});
        writeFileSync(join(out, `keep-notice-${engine}.png`), await tab.screenshot());
      }
      assert.deepEqual(await tab.pageProblems(), []);
    });

    test('a second visit with the server gone plays level 1', async () => {
      tab.server.closeAllConnections();
      await new Promise((resolve) => tab.server.close(resolve));
      // The new tab first: a WebDriver session ends with its last window.
      const next = await session.newTab();
      await tab.closeTab();
      tab = next;
      await tab.navigate(tab.url + '?seed=1');
      await tab.waitForScene(1);
      assert.deepEqual(await tab.evaluate('hs.pageNotices'), [], 'what was said is not said again');
      await menuToFirstStage(tab);
      assert.deepEqual(await tab.pageProblems(), []);
    });
  });

  describe(`two tabs in ${engine}`, {skip}, () => {
    test('one tab plays; play here takes over; an ended game lets go of the lock', async () => {
      const session = await openEngine(engine, site);
      try {
        const first = await session.newTab();
        await first.goto('?seed=1');
        await first.waitForScene(1);
        assert.equal(await first.evaluate('hs.tab'), 'playing');

        const second = await session.newTab();
        await second.goto('?seed=1');
        await second.waitUntil("hs.tab === 'elsewhere'", 'the notice of another tab');
        assert.equal(await second.evaluate("hs.events.some((e) => e.name === 'firstFrame')"), false);
        assert.ok(await contrastOf(second, '#play-here') >= 4.5, 'the button reads');
        await second.clickElement('#play-here');
        await second.waitForScene(1);
        await first.waitUntil("hs.tab === 'stopped'", 'the first tab to stop');

        // The game ends in the second tab (the exit prompt's yes), which lets the lock go whether
        // it leaves (back to where it came from) or stays (nothing to go back to): the first tab
        // can play at once.
        await second.pressEscape();
        await second.waitFor(promptShown, 'the exit prompt');
        const problems = await second.pageProblems();
        await second.clickNode('exitYesButton');
        await second.waitUntil("!window.hs || hs.tab === 'ended'", 'the game to end');
        await first.clickElement('#play-here');
        await first.waitForScene(1);
        assert.deepEqual([...await first.pageProblems(), ...problems], []);
      } finally {
        await session.close();
      }
    });

    test('the exit prompt\'s yes leaves the page', async () => {
      const session = await openEngine(engine, site);
      try {
        const tab = await session.newTab();
        await tab.navigate(tab.url + 'later-assets.txt');
        await tab.goto('?seed=1');
        await tab.waitForScene(1);
        await tab.pressEscape();
        await tab.waitFor(promptShown, 'the exit prompt');
        await tab.clickNode('exitYesButton');
        await tab.waitUntil("location.pathname.endsWith('later-assets.txt')", 'the page before');
      } finally {
        await session.close();
      }
    });
  });

  describe(`${engine} over HTTPS`, {skip: skip || certificatesMissing()}, () => {
    test('as a published site: the code comes as Brotli, and the worker takes control', async () => {
      const certificate = runCertificate();
      let session = null;
      try {
        session = await openEngine(engine, site, {https: certificate});
        const tab = await session.newTab();
        await tab.goto('?seed=1');
        await tab.waitForScene(1);
        await tab.waitUntil('navigator.serviceWorker.controller !== null', 'the worker to take over');
        assert.equal(await tab.evaluate('location.protocol'), 'https:');
        const code = tab.server.sent.filter((r) => r.path === '/game.wasm');
        assert.deepEqual(code.map((r) => r.encoding), ['br']);
        assert.deepEqual(await tab.pageProblems(), []);
      } finally {
        await session?.close();
        certificate.remove();
      }
    });
  });

  describe(`${engine}: code that does not come whole`, {skip}, () => {
    let session = null;
    let previous = null;
    const folders = [];

    before(async () => {
      session = await openEngine(engine, site);
    });

    after(async () => {
      await session?.close();
      folders.forEach((dir) => rmSync(dir, {recursive: true, force: true}));
    });

    // Each engine words its errors in its own way; the page must still tell these apart.
    const cases = [
      {why: 'the code is not on the server', bytes: null, problem: 'load', said: /did not download/},
      {why: 'the code is cut short', problem: 'compile', said: /damaged/,
       bytes: () => readFileSync(join(site, 'game.wasm')).subarray(0, 64 * 1024)},
    ];
    for (const {why, bytes, problem, said} of cases) {
      test(`${why}: the page says so, in place of the splash`, async () => {
        const dir = siteWith('game.wasm', bytes && bytes());
        folders.push(dir);
        session.server.setRoot(dir);
        // The new tab before the last one closes: a WebDriver session ends with its last window.
        const tab = await session.newTab();
        await previous?.closeTab();
        previous = tab;
        await tab.goto('?seed=1');
        await tab.waitUntil('hs.problem', 'the message');
        const page = await tab.evaluate(`({
          problem: hs.problem,
          text: document.querySelector('#problem').innerText,
          splash: document.getElementById('splash') !== null,
          firstFrame: hs.events.some((e) => e.name === 'firstFrame')})`);
        assert.equal(page.problem, problem, page.text);
        assert.match(page.text, said);
        assert.equal(page.splash, false, 'no splash left');
        assert.equal(page.firstFrame, false);
      });
    }
  });

  describe(`${engine} without WebGL`, {skip}, () => {
    test('the page says why the game cannot start, and downloads no code', async () => {
      const session = await openEngine(engine, site, {webgl: false});
      try {
        const tab = await session.newTab();
        await tab.goto('?seed=1');
        await tab.waitUntil("hs.problem === 'webgl'", 'the message');
        const page = await tab.evaluate(`({
          text: document.querySelector('#problem').innerText,
          shown: !document.querySelector('#problem').hidden,
          splash: document.getElementById('splash') !== null,
          status: document.getElementById('status').textContent})`);
        assert.equal(page.shown, true);
        assert.match(page.text, /WebGL/);
        assert.equal(page.splash, false, 'no splash left');
        assert.equal(page.status, '', 'nothing says loading');
        assert.ok(await contrastOf(tab, '#problem p') >= 4.5);
        assert.deepEqual(tab.server.sent.filter((r) => r.path === '/game.wasm'), []);
        mkdirSync(out, {recursive: true});
        writeFileSync(join(out, `no-webgl-${engine}.png`), await tab.screenshot());
        assert.deepEqual(await tab.pageProblems(), []);
      } finally {
        await session.close();
      }
    });
  });
}
