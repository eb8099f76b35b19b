// The page's downloads (web/asset-fetch.js over web/file-downloads.js) under node, on a network
// the test answers: what a request covers, its deadline, cancelling it beside other requests that
// share its downloads, the tries after a failure, and the sign over a held frame.
//
//   node --test tests/web/
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {MemoryFiles, Network, runPageScripts, until} from './PageScripts.mjs';

// The game's rules, with times short enough for a test.
const rules = {tries: 3, backoffMs: [20, 40], deadlineMs: 150, signDelayMs: 30, backgroundFetches: 2};

// A page whose build left out level 1's files and the `later` files, with a group per screen.
function openPage({later = [], groups = {}} = {}) {
  const network = new Network();
  const errors = [];
  const signs = [];
  const fs = new MemoryFiles({
    '/web/level-files.txt': '1 1_1.jpg 1_ObjectPoints.plist diffBg1.jpg\n',
    '/web/later-assets.txt': later.join('\n'),
    '/web/asset-groups.txt': Object.entries(groups).map(([group, names]) => [group, ...names].join(' ')).join('\n'),
  });
  const Module = {onFileWait: (shown) => signs.push(shown)};
  runPageScripts(['file-downloads.js', 'asset-fetch.js'],
                 {Module, FS: fs, fetch: network.fetch, err: (line) => errors.push(line)});
  const assets = Module.hsAssets;
  assets.start('/assets', 'assets/', '/web/level-files.txt', '/web/later-assets.txt', '/web/asset-groups.txt', rules);
  const there = (name) => fs.files.has('/assets/' + name);
  // The state a request ends in (read as the game reads it, once a frame).
  const ended = async (id) => {
    let state = 0;
    await until(() => (state = assets.state(id)) !== 0, `request ${id} to end`);
    return state;
  };
  return {assets, network, errors, signs, there, ended};
}

describe('what a request covers', () => {
  test('a stage\'s wait covers its group and its own files, not the other screens\' files', async () => {
    const page = openPage({later: ['menu.png', 'music.mp3', 'stage.png'], groups: {scene5: ['stage.png']}});
    page.network.plan('music.mp3', ['hold']);
    page.assets.fetchLater();
    const id = page.assets.request('scene5', ['1_1.jpg', '1_ObjectPoints.plist'], true);
    assert.equal(await page.ended(id), 1, 'the stage\'s files came; the held music is not its');
    for (const name of ['stage.png', '1_1.jpg', '1_ObjectPoints.plist']) {
      assert.ok(page.there(name), name);
    }
    assert.deepEqual(page.network.triesOf('diffBg1.jpg'), [], 'another stage\'s file is not fetched');
    assert.equal(page.network.triesOf('music.mp3')[0].aborted, false, 'the background fetch goes on');
  });

  test('files already there, and names no list has, make no request', async () => {
    const page = openPage({groups: {scene5: []}});
    const first = page.assets.request('', ['1_1.jpg'], false);
    assert.equal(await page.ended(first), 1);
    assert.equal(page.assets.request('scene5', ['1_1.jpg'], true), 0, 'there already');
    assert.equal(page.assets.request('unknown', ['nowhere.png'], true), 0, 'not to be had');
  });
});

describe('the deadline and cancelling', () => {
  // Level 1's picture is held; `shared.png` is held too and wanted by the background fetch as well.
  function twoWaits() {
    const page = openPage({later: ['shared.png'], groups: {scene5: ['shared.png']}});
    page.network.plan('1_1.jpg', ['hold']);
    page.network.plan('shared.png', ['hold']);
    page.assets.fetchLater();
    return page;
  }

  async function expectSharedDownloadGoesOn(page) {
    assert.equal(page.network.triesOf('1_1.jpg')[0].aborted, true, 'the download only it wanted');
    assert.equal(page.network.triesOf('shared.png').length, 1);
    assert.equal(page.network.triesOf('shared.png')[0].aborted, false, 'the shared download');
    page.network.release('shared.png');
    await until(() => page.there('shared.png'), 'the shared file');
  }

  test('a held wait fails at its deadline and abandons only what nothing else wants', async () => {
    const page = twoWaits();
    // Node's timers count from the event loop's clock, read at the start of a turn of the loop
    // and in whole milliseconds: the request starts on a fresh turn, and the deadline may come
    // up to a millisecond early by this finer clock.
    await new Promise((resolve) => setImmediate(resolve));
    const waited = performance.now();
    const id = page.assets.request('scene5', ['1_1.jpg'], true);
    assert.equal(await page.ended(id), -1);
    assert.ok(performance.now() - waited >= rules.deadlineMs - 1, 'not before the deadline');
    await expectSharedDownloadGoesOn(page);
  });

  test('a wait in the background has no deadline', async () => {
    const page = twoWaits();
    const id = page.assets.request('', ['1_1.jpg'], false);
    await new Promise((resolve) => setTimeout(resolve, rules.deadlineMs * 2));
    assert.equal(page.assets.state(id), 0);
    page.network.release('1_1.jpg');
    assert.equal(await page.ended(id), 1);
  });

  test('cancelling a wait abandons only what no other request wants; the next asks afresh', async () => {
    const page = twoWaits();
    const id = page.assets.request('scene5', ['1_1.jpg'], true);
    await until(() => page.network.triesOf('1_1.jpg').length === 1, 'the picture\'s download');
    page.assets.cancel(id);
    await expectSharedDownloadGoesOn(page);

    page.network.release('1_1.jpg');
    const again = page.assets.request('scene5', ['1_1.jpg'], true);
    assert.equal(await page.ended(again), 1);
    assert.equal(page.network.triesOf('1_1.jpg').length, 2);
  });
});

describe('tries', () => {
  const cases = [
    {what: 'a file refused twice comes at the third try', answers: ['refuse', 'refuse', 'ok'], state: 1},
    {what: 'an HTTP error counts as a failed try', answers: [503, 'ok'], state: 1},
    {what: 'a file that fails every try is not there', answers: [404], state: -1},
  ];
  for (const c of cases) {
    test(c.what, async () => {
      const page = openPage();
      page.network.plan('1_1.jpg', c.answers);
      const id = page.assets.request('', ['1_1.jpg'], false);
      assert.equal(await page.ended(id), c.state);
      const tries = page.network.triesOf('1_1.jpg');
      assert.equal(tries.length, c.state === 1 ? c.answers.length : rules.tries);
      for (let i = 1; i < tries.length; ++i) {
        assert.ok(tries[i].at - tries[i - 1].at >= rules.backoffMs[i - 1], `the pause before try ${i + 1}`);
      }
      assert.equal(page.errors.length, c.state === 1 ? 0 : 1, page.errors.join('\n'));
    });
  }

  test('after a failure the next request fetches afresh', async () => {
    const page = openPage();
    page.network.plan('1_1.jpg', ['refuse', 'refuse', 'refuse', 'ok']);
    assert.equal(await page.ended(page.assets.request('', ['1_1.jpg'], true)), -1);
    assert.match(page.errors[0], /cannot fetch asset '1_1.jpg' from assets\/1_1.jpg: no answer/);
    assert.equal(await page.ended(page.assets.request('', ['1_1.jpg'], true)), 1);
    assert.equal(page.network.triesOf('1_1.jpg').length, 4);
  });
});

test('a frame held for a file shows the page\'s sign once the wait lasts', async () => {
  const page = openPage({later: ['quick.png', 'slow.png']});
  assert.equal(await page.assets.getHeld('quick.png'), true);
  assert.deepEqual(page.signs, [false], 'a quick file shows no sign');
  page.network.plan('slow.png', ['hold']);
  const held = page.assets.getHeld('slow.png');
  await new Promise((resolve) => setTimeout(resolve, rules.signDelayMs * 2));
  assert.deepEqual(page.signs, [false, true]);
  page.network.release('slow.png');
  assert.equal(await held, true);
  assert.deepEqual(page.signs, [false, true, false]);
});
