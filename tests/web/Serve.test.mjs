// The project's server over HTTPS with a run's certificate, as the load benchmark's browsers meet
// it: HTTP/2 where the client asks for it, HTTP/1.1 otherwise or when told, each answer the
// build's Brotli copy with a validator that gets a "not modified", and closing the server ends
// the connections a client keeps open.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {connect} from 'node:http2';
import {Agent, get} from 'node:https';
import {connect as tlsConnect} from 'node:tls';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {brotliCompressSync, brotliDecompressSync} from 'node:zlib';

import {serve} from '../../web/serve.mjs';
import {certificatesMissing, runCertificate} from './RunCertificate.mjs';

const code = Buffer.from('\0asm' + 'code '.repeat(2000));

// One request over an HTTP/2 session: its headers and body.
function request2(session, headers) {
  return new Promise((resolve, reject) => {
    const stream = session.request(headers);
    const chunks = [];
    let answer = null;
    stream.on('response', (h) => { answer = h; });
    stream.on('data', (chunk) => chunks.push(chunk));
    stream.on('end', () => resolve({headers: answer, body: Buffer.concat(chunks)}));
    stream.on('error', reject);
    stream.end();
  });
}

function request1(port, path, options) {
  return new Promise((resolve, reject) => {
    get({host: '127.0.0.1', port, path, headers: {'accept-encoding': 'br'}, ...options}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({response, body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

const closed = (server) => new Promise((resolve) => server.close(resolve));

// A server that does not close hangs its test: the timeout says so.
describe('the server over HTTPS', {skip: certificatesMissing(), timeout: 20000}, () => {
  let certificate = null;
  let dir = null;

  before(() => {
    certificate = runCertificate();
    dir = mkdtempSync(join(tmpdir(), 'hs-serve-'));
    writeFileSync(join(dir, 'game.wasm'), code);
    // Written after the file, so no older than it.
    writeFileSync(join(dir, 'game.wasm.br'), brotliCompressSync(code));
  });

  after(() => {
    certificate?.remove();
    if (dir) {
      rmSync(dir, {recursive: true, force: true});
    }
  });

  test('HTTP/2: the Brotli copy, the wasm type, not modified for the validator held', async () => {
    const tls = {key: certificate.key, cert: certificate.cert};
    const server = await serve(dir, 0, {tls});
    const session = connect(`https://127.0.0.1:${server.address().port}`, {ca: certificate.ca});
    try {
      const first = await request2(session, {':path': '/game.wasm', 'accept-encoding': 'gzip, br'});
      assert.equal(session.alpnProtocol, 'h2');
      assert.equal(first.headers[':status'], 200);
      assert.equal(first.headers['content-type'], 'application/wasm');
      assert.equal(first.headers['content-encoding'], 'br');
      assert.deepEqual(brotliDecompressSync(first.body), code);
      const again = await request2(session, {':path': '/game.wasm', 'accept-encoding': 'gzip, br',
                                             'if-none-match': first.headers.etag});
      assert.equal(again.headers[':status'], 304);
      assert.equal(again.body.length, 0);
      // The session the client keeps open ends with the server.
      const ended = new Promise((resolve) => session.on('close', resolve));
      server.closeAllConnections();
      await Promise.all([ended, closed(server)]);
    } finally {
      session.destroy();
      server.close();
    }
  });

  test('HTTP/1.1 for a client without HTTP/2, and for every client when told', async () => {
    const tls = {key: certificate.key, cert: certificate.cert};
    for (const {http2, offered, spoken} of [{http2: true, offered: ['h2', 'http/1.1'], spoken: 'h2'},
                                             {http2: true, offered: ['http/1.1'], spoken: 'http/1.1'},
                                             {http2: false, offered: ['h2', 'http/1.1'], spoken: 'http/1.1'}]) {
      const server = await serve(dir, 0, {tls, http2});
      const agent = new Agent({keepAlive: true, ca: certificate.ca});
      try {
        const {port} = server.address();
        const socket = tlsConnect({host: '127.0.0.1', port, ca: certificate.ca, ALPNProtocols: offered});
        await new Promise((resolve, reject) => socket.on('secureConnect', resolve).on('error', reject));
        assert.equal(socket.alpnProtocol, spoken, `http2: ${http2}, offered ${offered}`);
        socket.destroy();

        const {response, body} = await request1(port, '/game.wasm', {agent});
        assert.equal(response.headers['content-encoding'], 'br');
        assert.deepEqual(brotliDecompressSync(body), code);
        // A kept-alive connection would hold the server open.
        server.closeAllConnections();
        await closed(server);
      } finally {
        agent.destroy();
        server.close();
      }
    }
  });
});
