// A certificate authority made for one run and a server certificate it signs for 127.0.0.1 and
// localhost (ECDSA P-256, as most sites' are, valid for two days), so that a browser meets the
// built site over HTTPS as a player meets a published one. Debian's openssl makes them; nothing
// of them outlives the run's folder, and no key is kept anywhere else.
//
// `ca` (in `caFile`) is the authority's certificate, for a client that is handed one; `nssDb` an
// NSS certificate store that trusts it, for the engines that read one (Chromium from
// $HOME/.pki/nssdb, Firefox from its profile); `bundle` the system's trusted authorities with it
// added, for an engine that reads only the system's file (WebKitGTK, through GnuTLS).
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

export const systemBundle = '/etc/ssl/certs/ca-certificates.crt';
const openssl = '/usr/bin/openssl';
const certutil = '/usr/bin/certutil';
const caName = 'Hidden Spots run CA';

// Why certificates cannot be made here (the Debian package to install), or false.
export function certificatesMissing() {
  const missing = [[openssl, 'openssl'], [certutil, 'libnss3-tools']].filter(([file]) => !existsSync(file))
    .map(([, name]) => name);
  return missing.length ? `install ${missing.join(', ')} (tools/deps.sh lists them)` : false;
}

export function runCertificate() {
  const why = certificatesMissing();
  if (why) {
    throw new Error(`no certificates for HTTPS: ${why}`);
  }
  const dir = mkdtempSync(join(tmpdir(), 'hs-run-ca-'));
  const file = (name) => join(dir, name);
  const run = (program, args) => execFileSync(program, args, {stdio: ['ignore', 'ignore', 'pipe']});
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  try {
    run(openssl, ['req', '-x509', ...ec, '-keyout', file('ca.key'), '-out', file('ca.pem'),
                  '-days', '2', '-subj', `/CN=${caName}`, '-addext', 'basicConstraints=critical,CA:TRUE',
                  '-addext', 'keyUsage=critical,keyCertSign,cRLSign']);
    run(openssl, ['req', ...ec, '-keyout', file('server.key'), '-out', file('server.csr'),
                  '-subj', '/CN=127.0.0.1']);
    writeFileSync(file('server.ext'), ['subjectAltName=IP:127.0.0.1,DNS:localhost',
                                       'basicConstraints=critical,CA:FALSE',
                                       'keyUsage=critical,digitalSignature',
                                       'extendedKeyUsage=serverAuth', ''].join('\n'));
    run(openssl, ['x509', '-req', '-in', file('server.csr'), '-CA', file('ca.pem'),
                  '-CAkey', file('ca.key'), '-CAcreateserial', '-days', '2',
                  '-extfile', file('server.ext'), '-out', file('server.pem')]);
    // The authority's key is needed no longer: nothing else is signed with it.
    rmSync(file('ca.key'));

    const nssDb = file('nssdb');
    mkdirSync(nssDb);
    run(certutil, ['-N', '-d', `sql:${nssDb}`, '--empty-password']);
    // An authority for servers' certificates ("C" for TLS), for nothing else.
    run(certutil, ['-A', '-d', `sql:${nssDb}`, '-n', caName, '-t', 'C,,', '-i', file('ca.pem')]);

    const ca = readFileSync(file('ca.pem'));
    const system = existsSync(systemBundle) ? readFileSync(systemBundle) : Buffer.alloc(0);
    writeFileSync(file('bundle.pem'), Buffer.concat([system, Buffer.from('\n'), ca]));
    return {
      ca, caFile: file('ca.pem'), nssDb, bundle: file('bundle.pem'),
      key: readFileSync(file('server.key')), cert: readFileSync(file('server.pem')),
      remove: () => rmSync(dir, {recursive: true, force: true}),
    };
  } catch (error) {
    rmSync(dir, {recursive: true, force: true});
    const said = error.stderr ? String(error.stderr).trim() : error.message;
    throw new Error(`no certificates for HTTPS: ${said}`);
  }
}
