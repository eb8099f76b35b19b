// Serves a built site folder on 127.0.0.1 for playing and testing the web version:
//   node web/serve.mjs [SITE_DIR] [--port N]     (port 0, the default, picks a free one)
// Prints "serving DIR at http://127.0.0.1:PORT/" once it listens. Every text-like file (the page,
// scripts, the wasm, data, lists, fonts) is sent compressed to browsers that take it: the
// build's Brotli copy beside it (NAME.br) where there is one no older than the file, else gzip
// made on the way. Each answer has a validator, so that a browser asking again for a file it
// holds gets a short "not modified", as a production server would.
import {createReadStream, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {createSecureServer} from 'node:http2';
import {createServer as createHttpsServer} from 'node:https';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';
import {createGzip} from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.xml': 'application/xml',
  '.svg': 'image/svg+xml',
  '.otf': 'font/otf',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
  '.plist': 'application/xml',
  '.jpg': 'image/jpeg',
  '.png': 'image/png',
  '.mp3': 'audio/mpeg',
  '.ttf': 'font/ttf',
  '.webmanifest': 'application/manifest+json',
};
export const compressed = new Set(['.html', '.js', '.mjs', '.css', '.json', '.wasm', '.data', '.txt',
                                   '.plist', '.xml', '.svg', '.webmanifest', '.ttf', '.otf']);

function stats(file) {
  try {
    const info = statSync(file);
    return info.isFile() ? info : null;
  } catch {
    return null;
  }
}

// The encoding to send `file` (whose stats are `info`) in for a request's Accept-Encoding, and
// what to read for it, of which size.
function encodingFor(file, info, accepted) {
  if (!compressed.has(extname(file))) {
    return {encoding: null, path: file, size: info.size};
  }
  const brotli = stats(file + '.br');
  if (brotli && brotli.mtimeMs >= info.mtimeMs && /\bbr\b/.test(accepted)) {
    return {encoding: 'br', path: file + '.br', size: brotli.size};
  }
  return {encoding: /\bgzip\b/.test(accepted) ? 'gzip' : null, path: file, size: info.size};
}

// The server's `sent` lists each answer as {path, bytes} with the bytes that went on the wire;
// setRoot(dir) serves another folder from then on, as a new build put in place of the old.
// `tls` ({key, cert}, PEM) serves HTTPS as a published site is: HTTP/2, which every browser
// asks for over TLS and static hosts and CDNs speak, with HTTP/1.1 for a client without it;
// `http2: false` serves HTTPS over HTTP/1.1 only, as a host without HTTP/2 does.
export function serve(dir, port = 0, {tls = null, http2 = true} = {}) {
  let root = resolve(dir);
  const sent = [];
  const answer = (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    const info = file === root || file.startsWith(root + sep) ? stats(file) : null;
    if (!info) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found\n');
      return;
    }
    const tag = `W/"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
    const type = extname(file);
    const headers = {'Content-Type': types[type] || 'application/octet-stream',
                     'Cache-Control': 'no-cache', 'ETag': tag};
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers);
      response.end();
      sent.push({path, bytes: 0, status: 304});
      return;
    }
    const {encoding, path: source, size} = encodingFor(file, info, request.headers['accept-encoding'] || '');
    if (compressed.has(type)) {
      headers['Vary'] = 'Accept-Encoding';
    }
    if (encoding) {
      headers['Content-Encoding'] = encoding;
    }
    if (encoding !== 'gzip') {
      headers['Content-Length'] = size;
    }
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    const body = encoding === 'gzip' ? createReadStream(file).pipe(createGzip({level: 6})) : createReadStream(source);
    const record = {path, bytes: 0, status: 200, encoding};
    sent.push(record);
    body.on('data', (chunk) => { record.bytes += chunk.length; });
    body.pipe(response);
  };
  let server = null;
  if (!tls) {
    server = createServer(answer);
  } else if (!http2) {
    server = createHttpsServer(tls, answer);
  } else {
    server = createSecureServer({...tls, allowHTTP1: true}, answer);
    // An HTTP/2 server has no closeAllConnections of its own.
    const sockets = new Set();
    server.on('secureConnection', (socket) => {
      sockets.add(socket);
      socket.on('close', () => sockets.delete(socket));
    });
    server.closeAllConnections = () => sockets.forEach((socket) => socket.destroy());
  }
  server.sent = sent;
  server.setRoot = (next) => { root = resolve(next); };
  return new Promise((resolveListening) => {
    server.listen(port, '127.0.0.1', () => resolveListening(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args.splice(portAt, 2)[1]) : 0;
  const dir = args[0] || join(fileURLToPath(new URL('..', import.meta.url)), 'build-web', 'site');
  const server = await serve(dir, port);
  console.log(`serving ${dir} at http://127.0.0.1:${server.address().port}/`);
}
