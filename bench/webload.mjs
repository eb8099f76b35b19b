// How fast the web version comes up on a phone's network, in each browser engine side by side:
// Chromium (Debian's, headless) through its own network throttling (DevTools protocol), Firefox
// ESR and WebKitGTK (in a virtual X window, as the browser tests drive them) through a throttling
// proxy (bench/ThrottlingProxy.mjs), which their automation does not offer. Each loads a built
// site on a first visit (an empty profile) and a repeat visit (the same profile, the service
// worker in place), at 4G (9 Mbps, 40 ms) and Fast 3G (1.6 Mbps, 150 ms). For each it prints the
// median over the runs of:
//   bytes   on the wire before the splash and before the main menu
//   screen  ms from navigation to something of the game on screen: the page's splash picture
//           where the page has one, else the game's first frame
//   frame   ms to the game's first frame (its splash)
//   menu    ms to the main menu, which takes input from its first frame
//
//   node bench/webload.mjs [--runs N] [--engines chromium,firefox,webkit] [--json FILE] NAME=SITE_DIR …
//   e.g. node bench/webload.mjs main=/tmp/main/build-web/site branch=build-web/site
//
// Chromium's throttling holds back the page's requests only: the service worker's own downloads
// (its copy of the build, after the game's first frame) are not throttled there; the proxy holds
// back everything.
import {writeFileSync} from 'node:fs';

import {engineMissing, engines as allEngines, openEngine} from '../tests/web/Browsers.mjs';
import {throttlingProxy} from './ThrottlingProxy.mjs';

const speeds = [
  {name: '4G', latency: 40, down: 9e6, up: 9e6},
  {name: 'Fast 3G', latency: 150, down: 1.6e6, up: 0.75e6},
];
const kVisitTimeoutMs = 120000;

function parseArgs(argv) {
  const options = {runs: 5, json: null, sites: [], engines: allEngines};
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--runs') {
      options.runs = Number(argv[++i]);
    } else if (argv[i] === '--json') {
      options.json = argv[++i];
    } else if (argv[i] === '--engines') {
      options.engines = argv[++i].split(',');
    } else if (argv[i].includes('=')) {
      const at = argv[i].indexOf('=');
      options.sites.push({name: argv[i].slice(0, at), dir: argv[i].slice(at + 1)});
    } else {
      throw new Error(`unknown argument '${argv[i]}'`);
    }
  }
  if (!options.sites.length || !(options.runs > 0) || options.engines.some((e) => !allEngines.includes(e))) {
    throw new Error('usage: node bench/webload.mjs [--runs N] [--engines chromium,firefox,webkit] ' +
                    '[--json FILE] NAME=SITE_DIR …');
  }
  return options;
}

// Chromium's own throttling of a tab, and its count of the bytes that reached it.
async function throttleChromium(tab, speed) {
  const arrivals = [];
  await tab.cdp.send('Network.enable');
  await tab.cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: speed.latency, downloadThroughput: speed.down / 8, uploadThroughput: speed.up / 8});
  tab.cdp.on('Network.dataReceived', (event) => arrivals.push([Date.now(), event.encodedDataLength]));
  tab.cdp.on('Network.responseReceived', (event) => {
    // Headers count too; a service worker's answer never touched the wire.
    const response = event.response;
    if (!response.fromServiceWorker && !response.fromDiskCache && response.headersText) {
      arrivals.push([Date.now(), response.headersText.length]);
    }
  });
  return arrivals;
}

// A visit in a new tab; the one before (`previous`) closes first, for it holds the game's one-tab
// lock (WebDriver's session ends with its last window: the new tab opens before it closes).
async function visit(session, speed, arrivals, previous = null) {
  const tab = await session.newTab();
  if (previous) {
    await previous.closeTab();
  }
  if (session.engine === 'chromium') {
    arrivals = await throttleChromium(tab, speed);
  }
  const from = arrivals.length;
  await tab.navigate(session.url + '?seed=1');
  try {
    await tab.waitUntil("window.hs && hs.events.some((e) => e.name === 'scene' && e.detail.current === 1)",
                        'the main menu', kVisitTimeoutMs);
  } catch (error) {
    const state = await tab.evaluate('window.hs && {tab: hs.tab, events: hs.events.map((e) => e.name)}');
    throw new Error(`${session.engine}: no main menu (${JSON.stringify(state)})`);
  }
  const {origin, events, worker} = await tab.evaluate(`({origin: performance.timeOrigin, events: hs.events,
    worker: 'serviceWorker' in navigator && Boolean(navigator.serviceWorker.register)})`);
  const at = (name, test = () => true) => {
    const event = events.find((e) => e.name === name && test(e.detail));
    return event ? event.t : null;
  };
  const frame = at('firstFrame');
  const screen = at('splashPicture') ?? frame;
  const menu = at('scene', (detail) => detail.current === 1);
  const bytesBefore = (t) => arrivals.slice(from).filter(([when]) => when <= origin + t)
    .reduce((sum, [, n]) => sum + n, 0);
  if (worker) {
    // The next visit is a repeat visit only once the worker holds the build.
    await tab.waitUntil('navigator.serviceWorker.controller !== null', 'the worker', kVisitTimeoutMs);
  }
  const row = {bytesBeforeSplash: bytesBefore(frame), bytesBeforeMenu: bytesBefore(menu), screen, frame, menu};
  return {row, tab};
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const results = [];
  for (const engine of options.engines) {
    if (engineMissing(engine)) {
      console.error(`skipped: ${engineMissing(engine)}`);
    }
  }
  for (const site of options.sites) {
    for (const speed of speeds) {
      for (const engine of options.engines.filter((e) => !engineMissing(e))) {
        const runs = {first: [], repeat: []};
        for (let run = 0; run < options.runs; ++run) {
          let proxy = null;
          const through = engine === 'chromium' ? null : async (port) => {
            proxy = await throttlingProxy(port, speed);
            return proxy.address().port;
          };
          const session = await openEngine(engine, site.dir, {through});
          try {
            const first = await visit(session, speed, proxy && proxy.arrivals);
            const repeat = await visit(session, speed, proxy && proxy.arrivals, first.tab);
            runs.first.push(first.row);
            runs.repeat.push(repeat.row);
          } catch (error) {
            // One visit that did not come up is reported and left out of the medians.
            console.error(`${site.name} ${engine} ${speed.name} run ${run + 1}: ${error.message}`);
          } finally {
            await session.close();
            if (proxy) {
              proxy.closeAll();
            }
          }
        }
        for (const [visitName, list] of Object.entries(runs).filter(([, list]) => list.length)) {
          const row = {site: site.name, engine, speed: speed.name, visit: visitName, runs: list.length};
          for (const key of Object.keys(list[0])) {
            row[key] = Math.round(median(list.map((r) => r[key])));
          }
          results.push(row);
          console.error(`${site.name} ${engine} ${speed.name} ${visitName}: ${JSON.stringify(row)}`);
        }
      }
    }
  }

  const kib = (n) => (n / 1024).toFixed(0).padStart(7);
  const ms = (n) => String(n).padStart(7);
  console.log('site        engine   speed    visit   KiB<splash KiB<menu  screen   frame    menu   ' +
              `(ms, median of ${options.runs})`);
  for (const r of results) {
    console.log(`${r.site.padEnd(11)} ${r.engine.padEnd(8)} ${r.speed.padEnd(8)} ${r.visit.padEnd(7)} ` +
                `${kib(r.bytesBeforeSplash)}   ${kib(r.bytesBeforeMenu)} ${ms(r.screen)} ${ms(r.frame)} ${ms(r.menu)}`);
  }
  if (options.json) {
    writeFileSync(options.json, JSON.stringify(results, null, 2) + '\n');
  }
}

await main();
