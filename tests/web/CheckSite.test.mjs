// The publishing check (tools/web/check-site.mjs) against the project's own server, which must
// pass, over HTTP and over HTTPS (where it notes a host without HTTP/2), and against a server
// that gets each rule wrong, each of which it must name.
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {createServer} from 'node:http';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serve} from '../../web/serve.mjs';
import {siteMissing} from './GamePage.mjs';
import {certificatesMissing, runCertificate} from './RunCertificate.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.env.HS_WEB_SITE || join(root, 'build-web', 'site');
const check = join(root, 'tools', 'web', 'check-site.mjs');

// `env` is the check's environment, by default this one's.
function run(url, env = process.env) {
  return new Promise((resolve) => {
    execFile('node', [check, url], {env}, (error, stdout) => resolve({status: error ? error.code : 0, stdout}));
  });
}

const listening = (server) => new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));

describe('the publishing check', {skip: siteMissing(site, 'sw.js')}, () => {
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

  test('passes the built site over HTTPS, and notes a host without HTTP/2', {skip: certificatesMissing()},
       async () => {
    const certificate = runCertificate();
    try {
      for (const http2 of [true, false]) {
        const server = await serve(site, 0, {tls: {key: certificate.key, cert: certificate.cert}, http2});
        try {
          const {status, stdout} = await run(`https://127.0.0.1:${server.address().port}/`,
                                             {...process.env, NODE_EXTRA_CA_CERTS: certificate.caFile});
          assert.equal(status, 0, stdout);
          assert.doesNotMatch(stdout, /needs HTTPS/);
          assert.equal(/note: the host offers no HTTP\/2/.test(stdout), !http2, stdout);
        } finally {
          server.closeAllConnections();
          server.close();
        }
      }
    } finally {
      certificate.remove();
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
