// How fast the web version comes up on a phone's network, in each browser engine side by side:
// Chromium (Debian's, headless), Firefox ESR and WebKitGTK (in a virtual X window, as the browser
// tests drive them). Each loads a built site on a first visit (an empty profile) and a repeat
// visit (the same profile, the service worker in place), at 4G (9 Mbps, 40 ms) and Fast 3G
// (1.6 Mbps, 150 ms), over HTTPS and HTTP/2 as a published site is served (a certificate made
// for the run, whose authority each engine trusts: tests/web/RunCertificate.mjs), every engine
// through a throttling proxy (bench/ThrottlingProxy.mjs) that holds back every byte, the TLS
// handshakes' round trips among them. The schemes to measure, side by side:
//   --https   HTTPS over HTTP/2 (the default)
//   --https1  HTTPS over HTTP/1.1, as a host without HTTP/2 serves it: a connection and its
//             handshake for each of the browser's parallel downloads
//   --http    plain http://127.0.0.1, as the figures before HTTPS were taken: Chromium through
//             its own throttling (DevTools protocol), which holds back the page's requests only
//             (not the service worker's own downloads, after the game's first frame), the other
//             two through the proxy; WebKitGTK is offered no Brotli there (its network library
//             asks for it over HTTPS only) and takes gzip
// For each it prints the median over the runs of:
//   bytes   on the wire before the splash and before the main menu
//   screen  ms from navigation to something of the game on screen: the page's splash picture
//           where the page has one, else the game's first frame
//   frame   ms to the game's first frame (its splash)
//   menu    ms to the main menu, which takes input from its first frame
//
//   node bench/webload.mjs [--runs N] [--engines chromium,firefox,webkit] [--https] [--https1]
//                          [--http] [--json FILE] NAME=SITE_DIR …
//   e.g. node bench/webload.mjs main=/tmp/main/build-web/site branch=build-web/site
//        node bench/webload.mjs --https --http site=build-web/site    (both, side by side)
import {existsSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {engineMissing, engines as allEngines, openEngine} from '../tests/web/Browsers.mjs';
import {certificatesMissing, runCertificate} from '../tests/web/RunCertificate.mjs';
import {throttlingProxy} from './ThrottlingProxy.mjs';

const speeds = [
  {name: '4G', latency: 40, down: 9e6, up: 9e6},
  {name: 'Fast 3G', latency: 150, down: 1.6e6, up: 0.75e6},
];
const kVisitTimeoutMs = 120000;

function parseArgs(argv) {
  const options = {runs: 5, json: null, sites: [], engines: allEngines, schemes: []};
  for (let i = 0; i < argv.length; ++i) {
    if (['--https', '--https1', '--http'].includes(argv[i])) {
      options.schemes.push(argv[i].slice(2));
    } else if (argv[i] === '--runs') {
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
                    '[--https] [--https1] [--http] [--json FILE] NAME=SITE_DIR …');
  }
  if (!options.schemes.length) {
    options.schemes.push('https');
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
// `arrivals` are the proxy's; without a proxy (Chromium) the tab throttles itself. `worker` says
// whether the site has a service worker, which the next visit is to find in control.
async function visit(session, speed, arrivals, worker, previous = null) {
  const tab = await session.newTab();
  if (previous) {
    await previous.closeTab();
  }
  if (!arrivals) {
    arrivals = await throttleChromium(tab, speed);
  }
  const from = arrivals.length;
  await tab.navigate(session.url + '?seed=1');
  try {
    await tab.waitUntil("window.hs && hs.events.some((e) => e.name === 'scene' && e.detail.current === 1)",
                        'the main menu', kVisitTimeoutMs);
  } catch (error) {
    const state = await tab.evaluate('window.hs && {tab: hs.tab, events: hs.events.map((e) => e.name)}');
    throw new Error(`${session.engine}: no main menu (${JSON.stringify(state)}): ${error.message}`);
  }
  const {origin, events} = await tab.evaluate('({origin: performance.timeOrigin, events: hs.events})');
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

// The rows of one engine's runs on one site at one speed and scheme: a first and a repeat visit's
// medians.
async function measure(site, speed, scheme, engine, runCount, certificate) {
  const runs = {first: [], repeat: []};
  const label = `${site.name} ${scheme} ${engine} ${speed.name}`;
  // Over plain HTTP Chromium keeps its own throttling, as the figures before HTTPS were taken.
  const devtools = engine === 'chromium' && scheme === 'http';
  const worker = existsSync(join(site.dir, 'sw.js'));
  for (let run = 0; run < runCount; ++run) {
    let proxy = null;
    const through = devtools ? null : async (port) => {
      proxy = await throttlingProxy(port, speed);
      return proxy.address().port;
    };
    const session = await openEngine(engine, site.dir, {
      through, https: scheme === 'http' ? null : certificate, http2: scheme === 'https'});
    try {
      const first = await visit(session, speed, proxy && proxy.arrivals, worker);
      const code = session.server.sent.find((answer) => answer.path === '/game.wasm');
      const repeat = await visit(session, speed, proxy && proxy.arrivals, worker, first.tab);
      runs.first.push(first.row);
      runs.repeat.push(repeat.row);
      if (run === 0) {
        console.error(`${label}: trust ${session.trust || 'none needed'}, game.wasm as ` +
                      `${code ? code.encoding || 'identity' : 'nothing'}`);
      }
    } catch (error) {
      // One visit that did not come up is reported and left out of the medians.
      console.error(`${label} run ${run + 1}: ${error.message}`);
    } finally {
      await session.close();
      if (proxy) {
        proxy.closeAll();
      }
    }
  }
  const rows = [];
  for (const [visitName, list] of Object.entries(runs).filter(([, list]) => list.length)) {
    const row = {site: site.name, scheme, engine, speed: speed.name, visit: visitName, runs: list.length};
    for (const key of Object.keys(list[0])) {
      row[key] = Math.round(median(list.map((r) => r[key])));
    }
    rows.push(row);
    console.error(`${label} ${visitName}: ${JSON.stringify(row)}`);
  }
  return rows;
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const secure = options.schemes.some((scheme) => scheme !== 'http');
  if (secure && certificatesMissing()) {
    throw new Error(`HTTPS needs a certificate: ${certificatesMissing()}; or measure plain HTTP with --http`);
  }
  const results = [];
  for (const engine of options.engines) {
    if (engineMissing(engine)) {
      console.error(`skipped: ${engineMissing(engine)}`);
    }
  }
  const certificate = secure ? runCertificate() : null;
  try {
    for (const site of options.sites) {
      for (const speed of speeds) {
        for (const scheme of options.schemes) {
          for (const engine of options.engines.filter((e) => !engineMissing(e))) {
            results.push(...await measure(site, speed, scheme, engine, options.runs, certificate));
          }
        }
      }
    }
  } finally {
    if (certificate) {
      certificate.remove();
    }
  }

  const kib = (n) => (n / 1024).toFixed(0).padStart(7);
  const ms = (n) => String(n).padStart(7);
  console.log('site        scheme  engine   speed    visit   KiB<splash KiB<menu  screen   frame    menu   ' +
              `(ms, median of ${options.runs})`);
  for (const r of results) {
    console.log(`${r.site.padEnd(11)} ${r.scheme.padEnd(7)} ${r.engine.padEnd(8)} ${r.speed.padEnd(8)} ` +
                `${r.visit.padEnd(7)} ${kib(r.bytesBeforeSplash)}   ${kib(r.bytesBeforeMenu)} ${ms(r.screen)} ` +
                `${ms(r.frame)} ${ms(r.menu)}`);
  }
  if (options.json) {
    writeFileSync(options.json, JSON.stringify(results, null, 2) + '\n');
  }
}

await main();
