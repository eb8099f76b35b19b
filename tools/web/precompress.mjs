// Writes a Brotli copy (NAME.br) beside every text-like file of a built site, at the highest
// quality, for servers that send a precompressed file as it stands (web/serve.mjs does; so can
// nginx's brotli_static or a CDN): the code then costs a quarter less on the wire than gzip.
//   node tools/web/precompress.mjs SITE_DIR
import {readFileSync, readdirSync, statSync, writeFileSync} from 'node:fs';
import {extname, join} from 'node:path';
import {brotliCompressSync, constants} from 'node:zlib';

import {compressed} from '../../web/serve.mjs';

const site = process.argv[2];
let before = 0;
let after = 0;
let count = 0;
function* files(dir) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) {
      yield* files(path);
    } else if (compressed.has(extname(name))) {
      yield path;
    }
  }
}
for (const path of files(site)) {
  const bytes = readFileSync(path);
  const packed = brotliCompressSync(bytes, {params: {
    [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
    [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
    [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}});
  // A file that does not shrink is sent as it is.
  if (packed.length < bytes.length) {
    writeFileSync(path + '.br', packed);
    before += bytes.length;
    after += packed.length;
    count += 1;
  }
}
console.log(`web: ${count} files precompressed, ${Math.round(before / 1024)} KiB to ${Math.round(after / 1024)} KiB`);
