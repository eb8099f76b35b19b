// Checks that a server sends the built site (build-web/site) as the page needs it, and says what
// is wrong:
//   node tools/web/check-site.mjs https://example.org/games/hidden-spots/
// - HTTPS: the service worker and the one-tab lock run only in a secure context (http://localhost
//   and 127.0.0.1 count as one, for trying a server out);
// - game.wasm as application/wasm (else every start compiles it from a copy, slower);
// - the text-like files compressed (Brotli or gzip);
// - the page, sw.js and the manifest revalidated at every visit, so a new build is found; the
//   other files with a validator, and cached for a day at most unless the host is purged at each
//   deploy (their names stay from build to build; the worker takes only a build's own bytes, so a
//   stale copy delays an update rather than mixing builds).
// - HTTP/2 over HTTPS (a note where the host has none): over HTTP/1.1 each of the page's parallel
//   downloads waits for a connection and its TLS handshake of its own, which a phone's network
//   makes slow.
// Exits 1 when something is wrong.
import {isIP} from 'node:net';
import {connect} from 'node:tls';

const kLongestMaxAge = 24 * 60 * 60;

const base = new URL(process.argv[2] || '');
if (!base.pathname.endsWith('/')) {
  base.pathname += '/';
}

const problems = [];
const notes = [];
const problem = (text) => problems.push(text);

async function get(path) {
  const url = new URL(path, base);
  const response = await fetch(url, {headers: {'Accept-Encoding': 'br, gzip'}, redirect: 'follow'});
  await response.arrayBuffer();
  return {url, response, header: (name) => (response.headers.get(name) || '').toLowerCase()};
}

// The protocol the host picks of HTTP/2 and HTTP/1.1 (ALPN), as a browser offers both.
function spokenProtocol(url) {
  return new Promise((resolve, reject) => {
    const host = url.hostname.replace(/^\[|\]$/g, '');
    const socket = connect({host, port: Number(url.port) || 443, ALPNProtocols: ['h2', 'http/1.1'],
                            servername: isIP(host) ? undefined : host});
    socket.once('secureConnect', () => {
      resolve(socket.alpnProtocol || 'http/1.1');
      socket.destroy();
    });
    socket.once('error', reject);
  });
}

function maxAge(cacheControl) {
  const m = /(?:^|,)\s*(?:s-)?max-age\s*=\s*(\d+)/.exec(cacheControl);
  return m ? Number(m[1]) : null;
}

// Revalidated at every use: no-cache, or a max-age of 0; nothing that lets a copy stand unasked.
function revalidated(cacheControl) {
  return /\bno-cache\b|\bno-store\b/.test(cacheControl) || maxAge(cacheControl) === 0;
}

async function main() {
  const local = ['localhost', '127.0.0.1', '[::1]'].includes(base.hostname);
  if (base.protocol !== 'https:' && !local) {
    problem(`${base.href} is not HTTPS: the browser runs no service worker (no offline play, no ` +
            'updates kept) and no Web Lock (two tabs could undo each other\'s progress) without it');
  } else if (base.protocol !== 'https:') {
    notes.push('a local address counts as secure; a public server needs HTTPS');
  } else if (await spokenProtocol(base) !== 'h2') {
    notes.push('the host offers no HTTP/2: a first visit opens a connection, with a TLS handshake of its ' +
               'own, for each parallel download, which on a phone\'s network delays the game\'s start');
  }
  const files = {
    page: await get(''),
    worker: await get('sw.js'),
    manifest: await get('manifest.webmanifest'),
    code: await get('game.wasm'),
    script: await get('game.js'),
    data: await get('shared.data'),
    level: await get('assets/1_1.jpg'),
  };
  for (const [what, {url, response}] of Object.entries(files)) {
    if (!response.ok) {
      problem(`${url.pathname}: HTTP ${response.status} (${what})`);
    }
  }
  if (problems.length) {
    return;
  }
  if (!files.page.header('content-type').startsWith('text/html')) {
    problem(`the page is sent as '${files.page.header('content-type')}', not text/html`);
  }
  if (!/javascript/.test(files.worker.header('content-type'))) {
    problem(`sw.js is sent as '${files.worker.header('content-type')}': a browser registers a worker only from a JavaScript type`);
  }
  if (files.code.header('content-type') !== 'application/wasm') {
    problem(`game.wasm is sent as '${files.code.header('content-type')}', not application/wasm: the ` +
            'browser cannot compile it while it downloads');
  }
  for (const what of ['page', 'worker', 'code', 'script', 'data']) {
    const {url, header} = files[what];
    if (!['br', 'gzip', 'zstd'].includes(header('content-encoding'))) {
      problem(`${url.pathname} is sent uncompressed: turn on Brotli or gzip for it (the site carries .br copies)`);
    }
  }
  for (const what of ['page', 'worker', 'manifest']) {
    const {url, header} = files[what];
    if (!revalidated(header('cache-control'))) {
      problem(`${url.pathname} has Cache-Control '${header('cache-control')}': it must be revalidated at ` +
              'every visit (no-cache), or players do not get a new build');
    }
  }
  for (const what of ['code', 'script', 'data', 'level']) {
    const {url, header} = files[what];
    const age = maxAge(header('cache-control'));
    if (!header('etag') && !header('last-modified')) {
      problem(`${url.pathname} has no ETag or Last-Modified: every check downloads it whole`);
    }
    if (age !== null && age > kLongestMaxAge && !revalidated(header('cache-control'))) {
      notes.push(`${url.pathname} may be cached for ${age} s: purge the host at each deploy, or a new ` +
                 'build reaches players only that much later');
    }
  }
}

if (!process.argv[2]) {
  console.error('usage: node tools/web/check-site.mjs URL');
  process.exit(2);
}
await main().catch((error) => problem(`${base.href}: ${error.message}`));
for (const note of notes) {
  console.log(`note: ${note}`);
}
for (const text of problems) {
  console.log(`problem: ${text}`);
}
console.log(problems.length ? `${problems.length} problems` : 'the site is served as the page needs it');
process.exitCode = problems.length ? 1 : 0;
