// Names a built site by its content and writes its service worker:
//   node tools/web/stamp-worker.mjs SITE_DIR
// The build's name is a hash of the worker's template and every other file of the site; the worker keeps the
// site's top-level files and the later screens' files (SITE_DIR/later-assets.txt) from the start,
// and knows each file's content hash, so that a new build keeps what an old one holds of it
// unchanged and nothing else.
import {createHash} from 'node:crypto';
import {readFileSync, readdirSync, statSync, writeFileSync} from 'node:fs';
import {join, relative, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const site = process.argv[2];
const template = fileURLToPath(new URL('../../web/sw.js', import.meta.url));

// The precompressed copies (NAME.br) are the same files on the wire, not files of the build.
const precompressed = (name) => name.endsWith('.br');

function* files(dir) {
  for (const name of readdirSync(dir).sort().filter((n) => !precompressed(n))) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) {
      yield* files(path);
    } else {
      yield relative(site, path);
    }
  }
}

// A file's hash as the worker computes it (crypto.subtle, SHA-256), shortened.
const contentHash = (path) => createHash('sha256').update(readFileSync(path)).digest('hex').slice(0, 32);

const hashes = {};
for (const file of files(site)) {
  if (file !== 'sw.js') {
    hashes[file.split(sep).join('/')] = contentHash(join(site, file));
  }
}
// The worker's own code is part of the build: a new worker never fills an old build's cache.
const hash = createHash('sha256').update(readFileSync(template));
for (const [file, fileHash] of Object.entries(hashes)) {
  hash.update(file + '\0' + fileHash);
}
const build = hash.digest('hex').slice(0, 16);
const top = readdirSync(site).filter((name) => name !== 'sw.js' && !precompressed(name) &&
                                                statSync(join(site, name)).isFile());
const later = readFileSync(join(site, 'later-assets.txt'), 'utf8').split('\n').filter((n) => n)
  .map((name) => 'assets/' + name);
const precache = [...top, ...later];
const worker = readFileSync(template, 'utf8')
  .replace("'@BUILD@'", JSON.stringify(build))
  .replace("['@PRECACHE@']", JSON.stringify(precache))
  .replace("{'@FILES@': ''}", JSON.stringify(hashes));
writeFileSync(join(site, 'sw.js'), worker);
console.log(`web: build ${build}, ${precache.length} files kept from the first visit, ` +
            `${Object.keys(hashes).length} known by their hash`);
