// How fast the web version comes up on a phone's network: headless Chromium (Debian's) loads a
// built site through Chromium's own network throttling (DevTools protocol), on a first visit
// (empty caches) and a repeat visit (the same browser profile, the service worker in place where
// the site has one), at 4G (9 Mbps, 40 ms) and Fast 3G (1.6 Mbps, 150 ms). For each it prints
// the median over the runs of:
//   bytes   on the wire (as the page's network reports them) before the splash and before the
//           main menu
//   screen  ms from navigation to something of the game on screen: the page's splash picture
//           where the page has one, else the game's first frame
//   frame   ms to the game's first frame (its splash)
//   menu    ms to the main menu, which takes input from its first frame
//
//   node bench/webload.mjs [--runs N] [--json FILE] NAME=SITE_DIR [NAME=SITE_DIR …]
//   e.g. node bench/webload.mjs main=/tmp/main/build-web/site branch=build-web/site
//
// The service worker's own downloads (its copy of the build, after the game's first frame) are
// not throttled: the protocol throttles the page only.
import {writeFileSync} from 'node:fs';
import {chromium} from 'playwright-core';

import {findChromium} from '../tests/web/GamePage.mjs';
import {serve} from '../web/serve.mjs';

const speeds = [
  {name: '4G', latency: 40, down: 9e6, up: 9e6},
  {name: 'Fast 3G', latency: 150, down: 1.6e6, up: 0.75e6},
];
const kVisitTimeoutMs = 120000;

function parseArgs(argv) {
  const options = {runs: 5, json: null, sites: []};
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--runs') {
      options.runs = Number(argv[++i]);
    } else if (argv[i] === '--json') {
      options.json = argv[++i];
    } else if (argv[i].includes('=')) {
      const at = argv[i].indexOf('=');
      options.sites.push({name: argv[i].slice(0, at), dir: argv[i].slice(at + 1)});
    } else {
      throw new Error(`unknown argument '${argv[i]}'`);
    }
  }
  if (!options.sites.length || !(options.runs > 0)) {
    throw new Error('usage: node bench/webload.mjs [--runs N] [--json FILE] NAME=SITE_DIR …');
  }
  return options;
}

async function visit(context, url, speed) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: speed.latency, downloadThroughput: speed.down / 8, uploadThroughput: speed.up / 8});
  const arrivals = [];
  cdp.on('Network.dataReceived', (event) => arrivals.push([Date.now(), event.encodedDataLength]));
  cdp.on('Network.responseReceived', (event) => {
    // Headers count too; a service worker's answer never touched the wire.
    const response = event.response;
    if (!response.fromServiceWorker && !response.fromDiskCache && response.headersText) {
      arrivals.push([Date.now(), response.headersText.length]);
    }
  });
  await page.goto(url, {waitUntil: 'commit'});
  await page.waitForFunction(
    () => window.hs && hs.events.some((e) => e.name === 'scene' && e.detail.current === 1), null,
    {timeout: kVisitTimeoutMs, polling: 50});
  const {origin, events, worker} = await page.evaluate(() => ({
    origin: performance.timeOrigin, events: hs.events,
    worker: 'serviceWorker' in navigator && Boolean(document.querySelector('script[src="page-network.js"]'))}));
  const at = (name, test = () => true) => {
    const event = events.find((e) => e.name === name && test(e.detail));
    return event ? event.t : null;
  };
  const frame = at('firstFrame');
  const screen = at('splashPicture') ?? frame;
  const menu = at('scene', (detail) => detail.current === 1);
  const bytesBefore = (t) => arrivals.filter(([when]) => when <= origin + t).reduce((sum, [, n]) => sum + n, 0);
  if (worker) {
    // The next visit is a repeat visit only once the worker holds the build.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: kVisitTimeoutMs});
  }
  await page.close();
  return {bytesBeforeSplash: bytesBefore(frame), bytesBeforeMenu: bytesBefore(menu), screen, frame, menu};
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader']});
  const results = [];
  try {
    for (const site of options.sites) {
      const server = await serve(site.dir);
      const url = `http://127.0.0.1:${server.address().port}/?seed=1`;
      for (const speed of speeds) {
        const runs = {first: [], repeat: []};
        for (let run = 0; run < options.runs; ++run) {
          const context = await browser.newContext({viewport: {width: 1024, height: 768}});
          runs.first.push(await visit(context, url, speed));
          runs.repeat.push(await visit(context, url, speed));
          await context.close();
        }
        for (const [visitName, list] of Object.entries(runs)) {
          const row = {site: site.name, speed: speed.name, visit: visitName, runs: list.length};
          for (const key of Object.keys(list[0])) {
            row[key] = Math.round(median(list.map((r) => r[key])));
          }
          results.push(row);
          console.error(`${site.name} ${speed.name} ${visitName}: ${JSON.stringify(row)}`);
        }
      }
      server.close();
    }
  } finally {
    await browser.close();
  }

  const kib = (n) => (n / 1024).toFixed(0).padStart(7);
  const ms = (n) => String(n).padStart(7);
  console.log('site        speed    visit   KiB<splash KiB<menu  screen   frame    menu   (ms, median of ' +
              `${options.runs})`);
  for (const r of results) {
    console.log(`${r.site.padEnd(11)} ${r.speed.padEnd(8)} ${r.visit.padEnd(7)} ${kib(r.bytesBeforeSplash)}   ` +
                `${kib(r.bytesBeforeMenu)} ${ms(r.screen)} ${ms(r.frame)} ${ms(r.menu)}`);
  }
  if (options.json) {
    writeFileSync(options.json, JSON.stringify(results, null, 2) + '\n');
  }
}

await main();
