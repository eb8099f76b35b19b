// What a player who has kept some levels fetches again when a new build of the web version comes
// out: a copy of a built site with new code (the page and the wasm) and one level file changed
// replaces the site under a page that has fetched the first N levels' files through the service
// worker. It prints, for each N, the bytes on the wire while the new build installs and then
// while the player plays the same levels again under it, the bytes of those levels' files, and
// how long the new worker took to install.
//
//   node bench/webupdate.mjs [--levels 0,30,150] [--stamp STAMP_SCRIPT] SITE_DIR
//
// --stamp names the script that writes the service worker of both builds (by default
// tools/web/stamp-worker.mjs; another branch's copy measures that branch's worker). The values
// of N run side by side.
import {execFileSync} from 'node:child_process';
import {appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';

import {GamePage, levelFileNames} from '../tests/web/GamePage.mjs';

const root = fileURLToPath(new URL('..', import.meta.url));

function parseArgs(argv) {
  const options = {levels: [0, 30, 150], stamp: join(root, 'tools', 'web', 'stamp-worker.mjs'), site: null};
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--levels') {
      options.levels = argv[++i].split(',').map(Number);
    } else if (argv[i] === '--stamp') {
      options.stamp = argv[++i];
    } else {
      options.site = argv[i];
    }
  }
  if (!options.site) {
    throw new Error('usage: node bench/webupdate.mjs [--levels 0,30,150] [--stamp SCRIPT] SITE_DIR');
  }
  return options;
}

const wire = (sent) => sent.reduce((sum, answer) => sum + answer.bytes, 0);

async function measure(options, levelNames, levels) {
  const dir = mkdtempSync(join(tmpdir(), 'hs-update-'));
  try {
    const [old, next] = [join(dir, 'old'), join(dir, 'next')];
    cpSync(options.site, old, {recursive: true});
    cpSync(options.site, next, {recursive: true});
    writeFileSync(join(next, 'index.html'), readFileSync(join(next, 'index.html'), 'utf8')
      .replace('<meta charset="utf-8">', '<meta charset="utf-8"><meta name="build" content="next">'));
    // New code: a custom section (ignored when the module loads) at the end of the wasm.
    appendFileSync(join(next, 'game.wasm'), Buffer.from([0, 5, 4, ...Buffer.from('next')]));
    appendFileSync(join(next, 'assets', '1_ObjectPoints.plist'), '<!-- next -->\n');
    for (const site of [old, next]) {
      execFileSync('node', [options.stamp, site], {stdio: 'ignore'});
    }
    // The files a player who has played the first `levels` levels has.
    const files = [];
    for (let k = 1; k <= levels; ++k) {
      files.push(...levelNames.get(k).map((name) => 'assets/' + name));
    }
    const fetchAll = `Promise.all(${JSON.stringify(files)}.map((file) => fetch(file)
      .then((response) => response.arrayBuffer())))`;

    const game = await GamePage.open(old, {});
    try {
      await game.goto('?seed=1');
      await game.waitForScene(1, 60000);
      await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await game.evaluate(fetchAll);

      game.server.setRoot(next);
      game.server.sent.length = 0;
      // A tab of the site asks for the browser's check for a new worker (headless Chromium answers
      // the game page's own request only a minute after the worker installed); installMs runs from
      // the new worker's start to the end of its install.
      const tab = await game.openTab();
      await tab.page.goto(game.url + 'later-assets.txt');
      const installMs = await tab.evaluate(`navigator.serviceWorker.getRegistration()
        .then((registration) => registration.update().then(() => registration))
        .then((registration) => new Promise((resolve) => {
          const started = performance.now();
          const check = () => registration.waiting ? resolve(performance.now() - started) : setTimeout(check, 20);
          check();
        }))`);
      const install = wire(game.server.sent);
      await tab.page.close();

      await game.page.close();
      await game.newPage();
      await game.goto('?seed=1');
      await game.waitForScene(1, 60000);
      await game.page.waitForFunction(() => caches.keys().then((keys) => keys.length === 1));
      game.server.sent.length = 0;
      await game.evaluate(fetchAll);
      const replay = wire(game.server.sent);
      const kept = files.reduce((sum, file) => sum + statSync(join(next, file)).size, 0);
      return {levels, install, installMs, replay, kept};
    } finally {
      await game.close();
    }
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

const options = parseArgs(process.argv.slice(2));
// The asset generator's list that the site ships.
const levelNames = levelFileNames(options.site);
const results = await Promise.all(options.levels.map((levels) => measure(options, levelNames, levels)));
const kb = (bytes) => (bytes / 1024).toFixed(1).padStart(9);
console.log('levels kept   install KiB   replay KiB    total KiB   their files KiB   install ms');
for (const r of results) {
  console.log(`${String(r.levels).padStart(11)} ${kb(r.install)}     ${kb(r.replay)}    ${kb(r.install + r.replay)}` +
              `   ${kb(r.kept)}        ${r.installMs.toFixed(0).padStart(5)}`);
}
