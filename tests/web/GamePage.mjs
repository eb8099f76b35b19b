// Drives the web version in headless Chromium (Debian's package) through Playwright: serves the
// built site, opens the page, reads the game's state dump and taps nodes by name.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

import {serve} from '../../web/serve.mjs';

// The flags every run of Chromium gets: no network of its own, software WebGL. The autoplay
// policy stays the browser's own: sound waits for the page's first gesture.
export const chromiumFlags = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--enable-unsafe-swiftshader',
];

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      const path = execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
      if (path && existsSync(path)) {
        return path;
      }
    } catch {
      // not on PATH
    }
  }
  return null;
}

// The value of a page expression through a DevTools session, promises awaited. Playwright's own
// evaluate counts as a user gesture, which would let sound start before the player has touched
// the page; this does not.
export async function evaluateWithoutGesture(cdp, expression) {
  const {result, exceptionDetails} = await cdp.send('Runtime.evaluate', {
    expression, returnByValue: true, awaitPromise: true, userGesture: false});
  if (exceptionDetails) {
    throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
  }
  return result.value;
}

// The asset generator's list of level files in `dir` (a line "k name name ..." a level): each
// level's number to its files' names.
export function levelFileNames(dir) {
  const levels = new Map();
  for (const line of readFileSync(join(dir, 'level-files.txt'), 'utf8').split('\n')) {
    const [level, ...names] = line.split(/\s+/).filter(Boolean);
    if (level) {
      levels.set(Number(level), names);
    }
  }
  return levels;
}

// WCAG's contrast of two colours given as [r, g, b], 0 to 255.
export function contrast(a, b) {
  const channel = (v) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
  const luminance = ([r, g, bl]) => 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(bl);
  const [x, y] = [luminance(a), luminance(b)];
  return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
}

// Scene, Layer and Menu place their origin, not their anchor, at their position.
const ignoresAnchor = new Set(['Scene', 'Layer', 'LayerColor', 'Menu']);

function toParent(node) {
  const [ax, ay] = [node.anchor[0] * node.size[0], node.anchor[1] * node.size[1]];
  const radians = ((node.rotation || 0) * Math.PI) / 180;
  const [cs, sn] = [Math.cos(radians), Math.sin(radians)];
  const t = {a: cs * node.scale[0], b: -sn * node.scale[0], c: sn * node.scale[1], d: cs * node.scale[1]};
  const px = node.pos[0] + (ignoresAnchor.has(node.type) ? ax : 0);
  const py = node.pos[1] + (ignoresAnchor.has(node.type) ? ay : 0);
  t.tx = px - (t.a * ax + t.c * ay);
  t.ty = py - (t.b * ax + t.d * ay);
  return t;
}

function compose(p, q) {
  return {a: p.a * q.a + p.c * q.b, b: p.b * q.a + p.d * q.b, c: p.a * q.c + p.c * q.d,
          d: p.b * q.c + p.d * q.d, tx: p.a * q.tx + p.c * q.ty + p.tx, ty: p.b * q.tx + p.d * q.ty + p.ty};
}

// Why a test of the built site cannot run, or false: the site lacks `builtFile`.
export function siteMissing(site, builtFile) {
  return existsSync(join(site, builtFile)) ? false : `no web build in ${site} (tools/web/build.sh)`;
}

// Why a browser test file cannot run, or false: the site lacks `builtFile`, there is no Chromium,
// or one of `more` ([ok, why] pairs) does not hold. For describe's skip option.
export function skipUnlessBuilt(site, builtFile, more = []) {
  const why = [siteMissing(site, builtFile),
               ...[[findChromium(), 'no chromium on PATH (Debian package chromium)'], ...more]
                 .filter(([ok]) => !ok).map(([, reason]) => reason)].filter(Boolean);
  return why.length ? why.join('; ') : false;
}

// Runs `body` on a page of the site opened with `options`, then checks that the page reported
// no problem, and closes it whatever happened.
export async function withGame(site, options, body) {
  const game = await GamePage.open(site, options);
  try {
    await body(game);
    assert.deepEqual(game.problems, []);
  } finally {
    await game.close();
  }
}

// Every node with its world transform and whether it and its ancestors are visible.
export function* walk(node, parent = {a: 1, b: 0, c: 0, d: 1, tx: 0, ty: 0}, shown = true) {
  const world = compose(parent, toParent(node));
  const visible = shown && node.visible !== false;
  yield {node, world, visible};
  for (const child of node.children || []) {
    yield* walk(child, world, visible);
  }
}

// The design point at the centre of the first visible node of that name.
export function centreOf(dump, name) {
  for (const {node, world, visible} of walk(dump.root)) {
    if (node.name === name && visible) {
      const [x, y] = [node.size[0] / 2, node.size[1] / 2];
      return {x: world.a * x + world.c * y + world.tx, y: world.b * x + world.d * y + world.ty};
    }
  }
  throw new Error(`no visible node '${name}' in scene ${JSON.stringify(dump.scene)}`);
}

// The hidden objects listed right now: visible list entries not shrunk away, by index.
export function listedObjects(dump) {
  const listed = [];
  for (const {node, visible} of walk(dump.root)) {
    const m = /^listItems\[(\d+)\]$/.exec(node.name || '');
    if (m && visible && node.scale[0] > 0.5) {
      listed.push(Number(m[1]));
    }
  }
  return listed.sort((a, b) => a - b);
}

export function findNode(dump, name) {
  for (const {node} of walk(dump.root)) {
    if (node.name === name) {
      return node;
    }
  }
  return null;
}

// Presses every hidden object still listed on `d`'s stage, each once the one before has left
// the list, for any GameControls; `press` is how a name is pressed (a click, a tap, a touch).
// Returns the dump after the last find.
export async function findListed(tab, d, press = (name) => tab.clickNode(name)) {
  for (let round = 0; round < 12 && listedObjects(d).length; ++round) {
    const next = listedObjects(d)[0];
    await press(`objects[${next}]`);
    d = await tab.waitFor((dump) => !listedObjects(dump).includes(next), `object ${next}`);
  }
  return d;
}

// From the main menu to level 1's hidden-object stage, through the chapter and level screens
// and the level popup; returns the dump once the stage's ready banner has gone.
export async function menuToFirstStage(tab, press = (name) => tab.clickNode(name)) {
  await press('playButton');
  await tab.waitForScene(2);
  await press('chapterPlayButton');
  await tab.waitForScene(3);
  await press('levelBox[0]');
  await tab.waitFor((d) => findNode(d, 'levelPopup').scale[0] === 1, 'the level popup');
  await press('stagePlayButtons[0]');
  await tab.waitForScene(5);
  return tab.waitFor((d) => !findNode(d, 'readyLayer').visible, 'the banner to go');
}

// A wall-clock pause between two looks at the page while waiting for something to hold.
const pollMs = 50;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits on the game's own time and nodes, for any way of driving a browser. A subclass gives
// evaluate(expression) (the value of a page expression, promises awaited) and
// clickPage(x, y) (a real click at a page point).
export class GameControls {
  constructor() {
    this.problems = [];
    this.audio = [];
  }

  // Each dump hands over the sound calls made since the one before; `audio` keeps them all.
  async dump() {
    const dump = await this.evaluate('window.hs ? hs.dump() : null');
    if (dump) {
      this.audio.push(...dump.audio);
    }
    return dump;
  }

  events() {
    return this.evaluate('hs.events');
  }

  // Polls the dump until `predicate` holds. The deadline is wall time and generous: on a loaded
  // machine the game's frames come slowly, and what is waited for comes in game time.
  async waitFor(predicate, what, timeoutMs = 60000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const dump = await this.dump();
      if (dump && predicate(dump)) {
        return dump;
      }
      if (Date.now() > deadline) {
        throw new Error(`timed out waiting for ${what}; last scene ${JSON.stringify(dump && dump.scene)}; ` +
                        `page errors: ${this.problems.join(' | ')}`);
      }
      await pause(pollMs);
    }
  }

  // Polls a page expression until it is truthy; returns its value.
  async waitUntil(expression, what, timeoutMs = 60000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) {
        return value;
      }
      if (Date.now() > deadline) {
        throw new Error(`timed out waiting for ${what} (${expression})`);
      }
      await pause(pollMs);
    }
  }

  // The game records the new scene type when it asks for the scene, which the director swaps in
  // at the next frame.
  async waitForScene(type, timeoutMs) {
    const asked = await this.waitFor((d) => d.scene.current === type, `scene ${type}`, timeoutMs);
    return this.waitFor((d) => d.scene.current === type && d.time > asked.time, `scene ${type} to run`);
  }

  async waitForTime(seconds) {
    return this.waitFor((d) => d.time >= seconds, `game time ${seconds}`);
  }

  // Lets `seconds` of game time pass from now (the screen's own animations run on it).
  async waitGameSeconds(seconds) {
    const now = (await this.waitFor(() => true, 'a frame')).time;
    return this.waitForTime(now + seconds);
  }

  // Lets the browser draw `count` frames: how long a test looks at a game that should stand
  // still (held, stopped), counted in the frames it would have run in.
  async waitBrowserFrames(count) {
    await this.evaluate(`new Promise((resolve) => {
      let left = ${count};
      const frame = () => (--left > 0 ? requestAnimationFrame(frame) : resolve(true));
      requestAnimationFrame(frame);
    })`);
  }

  // Waits until the named node can take a press: shown, enabled, and settled (what holds it no
  // longer moves or grows between two frames; the node's own pulse is fine).
  async waitForPressable(name, timeoutMs) {
    let last = null;
    return this.waitFor((d) => {
      const holder = shownHolder(d, name);
      const settled = holder && last && d.time > last.time &&
          holder.world.every((v, i) => Math.abs(v - last.world[i]) < 0.01);
      last = holder ? {time: d.time, world: holder.world} : null;
      return settled;
    }, `'${name}' to be pressable`, timeoutMs);
  }

  async pagePoint(design) {
    return this.evaluate(`hs.designToPage(${design.x}, ${design.y})`);
  }

  // Clicks a design point; returns the game time just before the click.
  async click(design) {
    const before = (await this.dump()).time;
    const p = await this.pagePoint(design);
    await this.clickPage(p.x, p.y);
    return before;
  }

  async clickNode(name) {
    return this.click(centreOf(await this.waitForPressable(name), name));
  }
}

// The parent of the first node of that name when the node is shown and takes input: it and
// every node above it visible and not at scale 0, and it enabled; else null.
function shownHolder(dump, name) {
  const path = pathTo(dump.root, name);
  if (!path || path.length < 2 || path.at(-1).enabled === false ||
      !path.every((n) => n.visible !== false && Math.abs(n.scale[0]) > 1e-3 && Math.abs(n.scale[1]) > 1e-3)) {
    return null;
  }
  return path.at(-2);
}

function pathTo(node, name) {
  if (node.name === name) {
    return [node];
  }
  for (const child of node.children || []) {
    const path = pathTo(child, name);
    if (path) {
      return [node, ...path];
    }
  }
  return null;
}

export class GamePage extends GameControls {
  // `device` (a phone's isMobile, deviceScaleFactor) and contextOptions go to Playwright's
  // newContext (serviceWorkers: 'block' lets page.route see every request); `args` are more
  // browser flags.
  static async open(site, {viewport = {width: 1024, height: 768}, device = {}, contextOptions = {}, args = []} = {}) {
    const server = await serve(site);
    const browser = await chromium.launch({executablePath: findChromium(), args: [...chromiumFlags, ...args]});
    const page = new GamePage(server, browser);
    await page.newContext(viewport, {...device, ...contextOptions});
    return page;
  }

  // Another tab of the same browser profile: it shares the store and the Web Locks.
  async openTab() {
    const tab = new GamePage(this.server, this.browser);
    tab.context = this.context;
    tab.page = await this.context.newPage();
    tab.page.on('pageerror', (error) => tab.problems.push(String(error)));
    tab.cdp = await this.context.newCDPSession(tab.page);
    return tab;
  }

  constructor(server, browser) {
    super();
    this.server = server;
    this.browser = browser;
    this.url = `http://127.0.0.1:${server.address().port}/`;
  }

  async newContext(viewport, contextOptions = {}) {
    this.context = await this.browser.newContext({viewport, hasTouch: true, ...contextOptions});
    await this.newPage();
  }

  // Another tab of the same context (the same store and service worker).
  async newPage() {
    this.page = await this.context.newPage();
    this.page.on('pageerror', (error) => this.problems.push(String(error)));
    this.cdp = await this.context.newCDPSession(this.page);
  }

  evaluate(expression) {
    return evaluateWithoutGesture(this.cdp, expression);
  }

  async clickPage(x, y) {
    await this.page.mouse.click(x, y);
  }

  // Headless Chromium keeps every page visible: the page is told it is hidden or shown as a
  // browser tells it when the tab goes to the background or comes back.
  async setHidden(hidden) {
    await this.evaluate(`(() => {
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}'});
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => ${hidden}});
      document.dispatchEvent(new Event('visibilitychange'));
    })()`);
  }

  async goto(query = '?seed=1') {
    this.server.sent.length = 0;
    await this.page.goto(this.url + query);
  }

  async reload() {
    await this.page.reload();
    this.cdp = await this.context.newCDPSession(this.page);
  }

  async close() {
    await this.browser.close();
    this.server.close();
  }
}
