// The publishing check (tools/web/check-site.mjs) against the project's own server, which must
// pass, and against a server that gets each rule wrong, each of which it must name.
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {createServer} from 'node:http';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serve} from '../../web/serve.mjs';
import {skipUnlessBuilt} from './GamePage.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');
const check = join(root, 'tools', 'web', 'check-site.mjs');

function run(url) {
  return new Promise((resolve) => {
    execFile('node', [check, url], (error, stdout) => resolve({status: error ? error.code : 0, stdout}));
  });
}

const listening = (server) => new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));

describe('the publishing check', {skip: skipUnlessBuilt(site, 'sw.js')}, () => {
  test('passes the project\'s server', async () => {
    const server = await serve(site);
    try {
      const {status, stdout} = await run(`http://127.0.0.1:${server.address().port}/`);
      assert.equal(status, 0, stdout);
      assert.match(stdout, /a public server needs HTTPS/);
    } finally {
      server.close();
    }
  });

  test('names each rule a server breaks', async () => {
    // Every file as bytes of no type, uncompressed, kept a year, without a validator.
    const server = await listening(createServer((request, response) => {
      response.writeHead(200, {'Content-Type': 'application/octet-stream', 'Cache-Control': 'max-age=31536000'});
      response.end('x');
    }));
    try {
      const {status, stdout} = await run(`http://127.0.0.1:${server.address().port}/game`);
      assert.equal(status, 1);
      for (const said of [/the page is sent as 'application\/octet-stream'/, /sw\.js is sent as/,
                          /game\.wasm is sent as 'application\/octet-stream'/,
                          /\/game\/game\.js is sent uncompressed/, /\/game\/sw\.js has Cache-Control/,
                          /\/game\/manifest\.webmanifest has Cache-Control/, /game\.wasm has no ETag/,
                          /may be cached for 31536000 s/]) {
        assert.match(stdout, said);
      }
    } finally {
      server.close();
    }
  });
});
