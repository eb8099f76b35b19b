// The web version in headless Chromium: from the splash through the menus into level 1's
// hidden-object stage by taps on the canvas, a find that looks as the headless runner draws it,
// sound once the player has touched the page, the wheel, two fingers and Escape, and progress
// that outlives a reload. Figures of the downloads and start-up times go to the test's
// diagnostics and to build-web/web-figures.json.
//
//   tools/web/build.sh && node --test tests/web/
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {GamePage, centreOf, findListed, findNode, levelFileNames, listedObjects, skipUnlessBuilt} from './GamePage.mjs';
import {compareImages, decodePng} from './Png.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');
const runner = process.env.HS_GAME_BINARY || join(root, 'build', 'game');
const assets = process.env.HS_ASSET_DIR || join(root, 'build', 'assets');
const seed = 1;

// The canvas (WebGL) against the runner's software rasteriser, a pixel's shift allowed: JPEG
// decoding (stb_image on the page, libjpeg on the desktop) and edge rounding leave a mean under
// 0.3 levels and under 0.1% of pixels far off; a wrong object in the list (80 x 60 points) alone
// would put 0.3% far off.
const kMaxMeanDifference = 1;
const kMaxFarShare = 0.002;

const skip = skipUnlessBuilt(site, 'index.html',
                             [[existsSync(runner), `no headless runner at ${runner}`]]);

// Records each AudioContext the page makes and taps what it sends to the speakers, so the test
// can tell whether sound comes out.
function watchAudio() {
  window.hsAudio = {contexts: []};
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      const record = {created: performance.now(), states: [this.state]};
      hsAudio.contexts.push(record);
      this.addEventListener('statechange', () => record.states.push(this.state));
      this.hsAnalyser = this.createAnalyser();
      this.hsAnalyser.fftSize = 2048;
      hsAudio.context = this;
    }
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(target, ...rest) {
    if (target instanceof AudioDestinationNode && this.context.hsAnalyser) {
      connect.call(this, this.context.hsAnalyser);
    }
    return connect.call(this, target, ...rest);
  };
  hsAudio.level = () => {
    const samples = new Float32Array(hsAudio.context.hsAnalyser.fftSize);
    hsAudio.context.hsAnalyser.getFloatTimeDomainData(samples);
    return samples.reduce((peak, s) => Math.max(peak, Math.abs(s)), 0);
  };
}

function sceneScale(dump) {
  return findNode(dump, 'sceneLayer').scale[0];
}

// The runner's script that repeats the page's taps at the same game times, then draws the frame
// at game time `at`. A tap ends one frame after it begins, where the page saw both at once.
function runnerScript(taps, at, screenshot) {
  const frame = 1 / 60;
  const lines = [];
  let frames = 0;
  const waitUntil = (seconds) => {
    const target = Math.max(frames, Math.round(seconds / frame));
    if (target > frames) {
      lines.push(`wait ${((target - frames) * frame).toFixed(6)}`);
      frames = target;
    }
  };
  for (const tap of taps) {
    waitUntil(tap.time - frame);
    lines.push(`tap ${tap.x.toFixed(2)} ${tap.y.toFixed(2)}`);
    frames += 1;
  }
  waitUntil(at);
  lines.push('dump', `screenshot ${screenshot}`);
  return lines.join('\n') + '\n';
}

describe('the web version', {skip}, () => {
  let game;
  const taps = [];
  const figures = {};

  // A tap on a named node once it can take it, kept for the runner's replay.
  async function tapNode(name) {
    const dump = await game.waitForPressable(name);
    const point = centreOf(dump, name);
    taps.push({time: await game.click(point), x: point.x, y: point.y});
  }

  before(async () => {
    game = await GamePage.open(site);
    await game.context.addInitScript(watchAudio);
  });

  after(async () => {
    if (game) {
      await game.close();
    }
    if (Object.keys(figures).length) {
      writeFileSync(join(root, 'build-web', 'web-figures.json'), JSON.stringify(figures, null, 2) + '\n');
    }
  });

  test('the splash, then the main menu; Escape asks before leaving', async (t) => {
    await game.goto(`?seed=${seed}`);
    await game.waitFor((d) => d.scene.current === 0, 'the splash');
    const menu = await game.waitForScene(1);
    const events = await game.events();
    const at = (name, current) => events.find((e) => e.name === name &&
                                                 (current === undefined || e.detail.current === current)).t;
    figures.msToSplashFrame = Math.round(at('firstFrame'));
    figures.msToMainMenu = Math.round(at('scene', 1));
    const sentBeforeSplash = game.server.sent.filter((r) => !r.path.startsWith('/assets/'));
    figures.bytesBeforeSplash = sentBeforeSplash.reduce((sum, r) => sum + r.bytes, 0);
    figures.filesBeforeSplash = sentBeforeSplash.map((r) => r.path);
    figures.rawBytesBeforeSplash = ['index.html', 'shared.js', 'shared.data', 'game.js', 'game.wasm']
        .reduce((sum, f) => sum + statSync(join(site, f)).size, 0);
    figures.wasmBytes = statSync(join(site, 'game.wasm')).size;
    t.diagnostic(`first frame ${figures.msToSplashFrame} ms, main menu ${figures.msToMainMenu} ms, ` +
                 `${figures.bytesBeforeSplash} bytes before the splash ` +
                 `(${figures.rawBytesBeforeSplash} uncompressed), wasm ${figures.wasmBytes} bytes`);
    // The asset generator's list of level files, as the build ships it.
    const levelFiles = new Set([...levelFileNames(site).values()].flat().map((name) => '/assets/' + name));
    assert.ok(levelFiles.has('/assets/1_1.jpg'));
    assert.deepEqual(game.server.sent.filter((r) => levelFiles.has(r.path)), [],
                     'no level file before the first level screen');
    assert.deepEqual(menu.frame, [1024, 768]);

    // The menu does not wait for its music, which starts once it has come; the browser holds the
    // sound back until a gesture.
    await game.waitFor(() => game.audio.some((call) => call.op === 'bgm' && call.file === 'screens.mp3'),
                       'the menu\'s music');
    const audio = await game.evaluate('hsAudio.contexts.map((c) => c.states)');
    assert.equal(audio.length, 1, 'one audio context');
    assert.equal(audio[0].at(-1), 'suspended');
  });

  test('sound starts with the first tap; Escape asks before leaving', async () => {
    // A tap on the backdrop, where no button is.
    await game.click({x: 150, y: 420});
    const states = await game.waitUntil(
      "hsAudio.contexts[0].states.at(-1) === 'running' && hsAudio.contexts[0].states", 'the sound to start');
    assert.deepEqual(states, ['suspended', 'running']);
    const peak = await game.waitUntil('hsAudio.level() >= 0.01 && hsAudio.level()', 'sound at the speakers');
    assert.ok(peak >= 0.01, `the speakers get sound (peak ${peak})`);

    await game.page.keyboard.press('Escape');
    let d = await game.waitFor((dump) => findNode(dump, 'exitPopup').scale[0] === 1, 'the exit prompt');
    assert.equal(d.scene.current, 1);
    await tapNode('exitNoButton');
    d = await game.waitFor((dump) => findNode(dump, 'exitPopup').scale[0] === 0, 'the prompt to close');
    assert.equal(d.ended, false);
    await tapNode('playButton');
    await game.waitForScene(2);
  });

  test('level 1 through the menus; a find looks as the runner draws it', async (t) => {
    const bytes = (fetches) => fetches.reduce((sum, f) => sum + f.bytes, 0);
    await game.waitForPressable('chapterPlayButton');
    const chapterScreenFetches = await game.evaluate('hs.fetches()');
    figures.chapterScreenBytes = bytes(chapterScreenFetches);
    await tapNode('chapterPlayButton');
    await game.waitForScene(3);
    const chapterFetches = await game.evaluate('hs.fetches()');
    figures.levelScreenBytes = bytes(chapterFetches.slice(chapterScreenFetches.length));
    await tapNode('levelBox[0]');
    await tapNode('stagePlayButtons[0]');
    await game.waitForScene(5);
    // The page starts the stage once its files have come, the runner at once (two frames after
    // the tap, as the button acts when the finger lifts): the replay taps as late as the page's
    // stage began, and the stage's time counts from there.
    const stageBegan = (await game.events()).find((e) => e.name === 'scene' && e.detail.current === 5);
    taps.at(-1).time = Math.max(taps.at(-1).time, stageBegan.detail.time - 2 / 60);
    let d = await game.waitFor((dump) => dump.scene.current === 5 && dump.time - taps.at(-1).time > 2.5,
                               'the stage after its banner');
    const stageFetches = (await game.evaluate('hs.fetches()')).slice(chapterFetches.length);
    figures.hiddenStageFiles = stageFetches.map((f) => f.url);
    figures.hiddenStageBytes = bytes(stageFetches);

    const listed = listedObjects(d);
    assert.equal(listed.length, 5);
    await tapNode(`objects[${listed[0]}]`);
    d = await game.waitFor((dump) => !listedObjects(dump).includes(listed[0]), 'the find');
    assert.equal(findNode(d, 'foundLabel').text, '1/10');

    // Freeze the page at mid-second of the clock, after the find's effects have settled.
    const stageStart = taps.at(-2).time;
    const shotAt = Math.ceil(d.time - stageStart + 2) + stageStart + 0.5;
    await game.waitForTime(shotAt);
    await game.evaluate('Module.pauseMainLoop()');
    const web = await game.dump();
    const canvasPng = await game.page.locator('#canvas').screenshot();
    await game.evaluate('Module.resumeMainLoop()');
    // Kept for the README's picture of the game in a browser (docs/browser.png).
    writeFileSync(join(root, 'build-web', 'browser.png'), canvasPng);

    const dir = mkdtempSync(join(tmpdir(), 'hs-web-'));
    try {
      const script = join(dir, 'replay.script');
      writeFileSync(script, runnerScript(taps, web.time, join(dir, 'runner.png')));
      const out = execFileSync(runner, ['--headless', '--seed', String(seed), '--assets', assets,
                                        '--frame', '1024x768', '--script', script],
                               {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']});
      const headless = JSON.parse(out.trim().split('\n').at(-1));
      assert.equal(headless.scene.current, 5);
      assert.deepEqual(listedObjects(headless), listedObjects(web));
      for (const name of ['foundLabel', 'timeLabel']) {
        assert.equal(findNode(headless, name).text, findNode(web, name).text, name);
      }
      writeFileSync(join(dir, 'web.png'), canvasPng);
      const difference = compareImages(decodePng(canvasPng), decodePng(readFileSync(join(dir, 'runner.png'))));
      figures.screenshotDifference = difference;
      t.diagnostic(`canvas against runner at t=${web.time}: mean difference ` +
                   `${difference.meanDifference.toFixed(2)}, ${(difference.farShare * 100).toFixed(2)}% ` +
                   'of pixels far apart');
      assert.ok(difference.meanDifference <= kMaxMeanDifference &&
                difference.farShare <= kMaxFarShare,
                `canvas and runner frames differ: ${JSON.stringify(difference)} (images in ${dir})`);
      rmSync(dir, {recursive: true, force: true});
    } catch (error) {
      t.diagnostic(`kept the frames in ${dir}`);
      throw error;
    }
  });

  test('the wheel and two fingers zoom the picture', async () => {
    const centre = await game.pagePoint({x: 512, y: 384});
    await game.page.mouse.move(centre.x, centre.y);
    await game.page.mouse.wheel(0, -300);
    let d = await game.waitFor((dump) => sceneScale(dump) > 1.01, 'the wheel to zoom in');
    await game.page.mouse.wheel(0, 3000);
    d = await game.waitFor((dump) => sceneScale(dump) <= 1.0001, 'the wheel to zoom out');
    // The wheel's fingers lift once it has been still a while.
    await game.waitGameSeconds(0.5);

    const cdp = game.cdp;
    const fingers = (spread) => [{x: centre.x - spread, y: centre.y, id: 1}, {x: centre.x + spread, y: centre.y, id: 2}];
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: fingers(40)});
    for (const spread of [60, 90, 120, 160]) {
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: fingers(spread)});
      await game.waitBrowserFrames(2);
    }
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    d = await game.waitFor((dump) => sceneScale(dump) > 1.5, 'the pinch to zoom in');
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: fingers(200)});
    for (const spread of [150, 100, 60, 30, 10]) {
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: fingers(spread)});
      await game.waitBrowserFrames(2);
    }
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    d = await game.waitFor((dump) => sceneScale(dump) <= 1.0001, 'the pinch to zoom out');
    assert.equal(findNode(d, 'foundLabel').text, '1/10', 'zooming found nothing');
  });

  test('completing the stage saves progress that a reload keeps', async (t) => {
    await findListed(game, await game.dump(), tapNode);
    let d = await game.waitFor((dump) => dump.store.level === '1', 'the saved progress');
    const score = d.store['1_sub_score1'];
    assert.ok(Number(score) > 0, `a best score (${score})`);
    const storage = await game.evaluate('hs.storage()');
    assert.ok(storage.mounted && storage.written > 0, `written back: ${JSON.stringify(storage)}`);

    d = await game.waitFor((dump) => {
      const panel = findNode(dump, 'compLayer');
      return panel && panel.visible && panel.scale[0] === 1;
    }, 'the completion panel');
    const before = (await game.evaluate('hs.fetches()')).length;
    await tapNode('nextButton');
    await game.waitForScene(6);
    const diffFetches = (await game.evaluate('hs.fetches()')).slice(before);
    figures.differenceStageFiles = diffFetches.map((f) => f.url);
    figures.differenceStageBytes = diffFetches.reduce((sum, f) => sum + f.bytes, 0);
    figures.levelBytes = figures.hiddenStageBytes + figures.differenceStageBytes;
    t.diagnostic(`level 1: ${figures.hiddenStageBytes} + ${figures.differenceStageBytes} bytes ` +
                 `fetched for its two stages; chapter screen ${figures.chapterScreenBytes}, ` +
                 `level screen ${figures.levelScreenBytes} bytes`);

    // A wider window: the canvas follows, and a fresh start sizes buttons for its aspect.
    await game.page.setViewportSize({width: 1280, height: 720});
    await game.waitFor((dump) => dump.frame[0] === 1280 && dump.frame[1] === 720, 'the resize');
    await game.reload();
    d = await game.waitForScene(1);
    assert.equal(d.store.level, '1');
    assert.equal(d.store['1_sub_score1'], score);
    assert.deepEqual(d.frame, [1280, 720]);
    assert.ok(Math.abs(findNode(d, 'soundButton').scale[0] - 0.75) < 1e-3, 'buttons keep their shape');
    assert.deepEqual(game.problems, []);
  });
});
