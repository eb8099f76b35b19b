// The level kit's HTML report in headless Chromium (Debian's package): levels 1 and 2 of the
// generated folder, level 2 with an object's point moved off its drawing, checked by the native
// build's `levelkit`; the page shows every picture with every hit area drawn over it where the
// picture puts it, the faulty one in red and named in the list above.
//
//   cmake --build --preset default && node --test tests/web/LevelKitReport.test.mjs
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {chromium} from 'playwright-core';

import {findChromium, levelFileNames} from './GamePage.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const build = process.env.HS_NATIVE_BUILD || join(root, 'build');
const levelkit = join(build, 'levelkit');
const assets = join(build, 'assets');
// The picture for people to look at; kept out of the repository.
const shot = join(build, 'levelkit-report.png');

const chromiumPath = findChromium();
const skip = !existsSync(levelkit) ? `no ${levelkit} (cmake --build --preset default)`
  : !chromiumPath ? 'no chromium on PATH (Debian package chromium)' : false;

describe('the level kit report', {skip}, () => {
  let dir;
  let browser;
  let check;

  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'hs-levelkit-'));
    const levelFiles = levelFileNames(assets);
    for (const file of [...levelFiles.get(1), ...levelFiles.get(2)]) {
      copyFileSync(join(assets, file), join(dir, file));
    }
    // Level 2's first object 30 points right of where its picture draws it.
    const points = join(dir, '2_ObjectPoints.plist');
    writeFileSync(points, readFileSync(points, 'utf8').replace(
        /<integer>(\d+)<\/integer>/, (_, x) => `<integer>${Number(x) + 30}</integer>`));
    check = spawnSync(levelkit, ['check', dir, '--art', assets, '--report',
                                 join(dir, 'report', 'index.html')], {encoding: 'utf8'});
    browser = await chromium.launch({executablePath: chromiumPath,
                                     args: ['--disable-gpu', '--no-first-run']});
  });

  after(async () => {
    await browser?.close();
    rmSync(dir, {recursive: true, force: true});
  });

  test('names the fault and exits 1', () => {
    assert.equal(check.status, 1, check.stdout + check.stderr);
    assert.match(check.stdout,
                 /level 2 stage 1: misses-drawing \(30\) in 1_2_default\.plist, object 1/);
    assert.match(check.stdout, /4 stages checked in [\d.]+ s: 1 problems in 1 stages/);
  });

  test('shows every picture with its areas drawn over it', async () => {
    const page = await browser.newPage({viewport: {width: 900, height: 1000}});
    try {
      await page.goto(pathToFileURL(join(dir, 'report', 'index.html')).href);
      const summary = page.locator('p.summary');
      assert.equal(await summary.getAttribute('data-stages'), '4');
      assert.equal(await summary.getAttribute('data-problems'), '1');

      const stages = page.locator('section.stage');
      assert.equal(await stages.count(), 4);
      for (let i = 0; i < 4; ++i) {
        const stage = stages.nth(i);
        await stage.scrollIntoViewIfNeeded();
        const picture = stage.locator('img.art');
        // A lazy picture loads once it comes into view.
        for (const img of [picture, stage.locator('img.hud')]) {
          await page.waitForFunction((element) => element.complete && element.naturalWidth === 1024,
                                     await img.elementHandle());
        }
        const hidden = (await stage.getAttribute('data-stage')) === '1';
        assert.equal(await stage.locator('g.area').count(), hidden ? 10 : 20);
        // The areas' drawing lies exactly over the picture, which it scales with.
        const [art, svg] =
            await Promise.all([picture.boundingBox(), stage.locator('svg').boundingBox()]);
        assert.deepEqual(svg, art);
        assert.ok(art.width > 600);
      }

      const faulty = page.locator('#level-2-1');
      assert.match(await faulty.getAttribute('class'), /faulty/);
      assert.equal(await faulty.locator('li[data-name="misses-drawing"]').count(), 1);
      assert.equal(await faulty.locator('g.area.faulty').count(), 1);
      assert.equal(await faulty.locator('g.area.faulty text').textContent(), '1');
      assert.equal(await page.locator('#level-1-1 g.area.faulty').count(), 0);
      // A faulty area draws in red, the rest in green.
      const stroke = (selector) => faulty.locator(selector).first().evaluate(
          (rect) => getComputedStyle(rect).stroke);
      assert.equal(await stroke('g.area.faulty rect'), 'rgb(255, 23, 68)');
      assert.equal(await stroke('g.area:not(.faulty) rect'), 'rgb(0, 200, 83)');

      // Where the picture draws the object its hit area misses, dashed beside it.
      assert.equal(await faulty.locator('rect.drawing').count(), 1);
      await faulty.scrollIntoViewIfNeeded();
      writeFileSync(shot, await faulty.screenshot());
    } finally {
      await page.close();
    }
  });
});
