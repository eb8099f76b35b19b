// The three browser engines a phone player meets, each driven as its own automation does:
// Chromium through Playwright (DevTools protocol), Firefox ESR through puppeteer-core over WebDriver
// BiDi, WebKitGTK's MiniBrowser through WebKitWebDriver (W3C WebDriver, selenium-webdriver).
// Firefox and MiniBrowser draw WebGL only in a real window: they get one on a virtual X display
// of their own (Xvfb). Every engine's tab offers the same few operations, and the game's waits
// of GameControls on top.
//
// Over HTTPS (the run's certificate, RunCertificate.mjs) each engine trusts the run's authority as
// it would a real one where it takes one: Chromium and Firefox from an NSS store of their own
// (in place of $HOME's, and in the profile), WebKitGTK from the system's file, which only a
// mount namespace of the driver's own can add to (as root); elsewhere WebKit accepts the
// certificate through WebDriver's acceptInsecureCerts, and still runs the service worker.
import {execFileSync, spawn} from 'node:child_process';
import {cpSync, existsSync, mkdtempSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import puppeteer from 'puppeteer-core';
import {chromium} from 'playwright-core';
import webdriver from 'selenium-webdriver';

import {serve} from '../../web/serve.mjs';
import {GameControls, chromiumFlags, evaluateWithoutGesture, findChromium} from './GamePage.mjs';
import {systemBundle} from './RunCertificate.mjs';

export const engines = ['chromium', 'firefox', 'webkit'];

const firefoxBinary = '/usr/bin/firefox-esr';
const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const webkitDriver = '/usr/bin/WebKitWebDriver';
const xvfb = '/usr/bin/Xvfb';

// Why an engine cannot run here (its Debian package), or false.
export function engineMissing(engine) {
  const needs = {
    chromium: [[findChromium(), 'chromium']],
    firefox: [[existsSync(firefoxBinary), 'firefox-esr'], [existsSync(xvfb), 'xvfb']],
    webkit: [[existsSync(miniBrowser), 'libwebkit2gtk-4.1-0'], [existsSync(webkitDriver), 'webkit2gtk-driver'],
             [existsSync(xvfb), 'xvfb']],
  }[engine];
  const missing = needs.filter(([ok]) => !ok).map(([, name]) => name);
  return missing.length ? `${engine}: install ${missing.join(', ')} (tools/deps.sh lists them)` : false;
}

// A virtual X display for one browser: it ends when its last window closes (-terminate), as
// when the process that drove the browser ends, and with the session.
function xDisplay() {
  return new Promise((resolve, reject) => {
    const server = spawn(xvfb, ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp',
                                '-terminate'], {stdio: ['ignore', 'pipe', 'ignore']});
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        resolve({name: ':' + text.trim(), end: () => server.kill()});
      }
    });
    server.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
}

function freePort() {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Whether the driver can run in a mount namespace of its own, where the system's trusted
// authorities can be replaced for it alone.
let ownMounts = null;
function canMountOwnBundle() {
  if (ownMounts === null) {
    try {
      execFileSync('unshare', ['--mount', '--propagation', 'private', 'true'], {stdio: 'ignore'});
      ownMounts = true;
    } catch {
      ownMounts = false;
    }
  }
  return ownMounts;
}

// One browser with one profile (its tabs share the store, the worker and the Web Locks) on a
// server of the built site. `webgl: false` starts the engine with WebGL switched off;
// `through(port)` gives the port to reach the server at instead (a proxy's); `https` (a
// runCertificate()) serves the site over HTTPS with that certificate (HTTP/2 unless `http2` is
// false), and the session's `trust` says how the engine came to trust it.
export async function openEngine(engine, site,
                                 {webgl = true, through = null, https = null, http2 = true} = {}) {
  const server = await serve(site, 0, {tls: https && {key: https.key, cert: https.cert}, http2});
  const port = through ? await through(server.address().port) : server.address().port;
  const url = `${https ? 'https' : 'http'}://127.0.0.1:${port}/`;
  const open = {chromium: openChromium, firefox: openFirefox, webkit: openWebKit}[engine];
  // The engine's own copy of the trusted store, which it may write to.
  const home = https ? mkdtempSync(join(tmpdir(), `hs-${engine}-`)) : null;
  let session = null;
  try {
    session = await open({webgl, https, home});
  } catch (error) {
    if (home) {
      rmSync(home, {recursive: true, force: true});
    }
    server.close();
    throw error;
  }
  session.engine = engine;
  session.server = server;
  session.url = url;
  const close = session.close;
  session.close = async () => {
    try {
      await close();
    } finally {
      server.closeAllConnections();
      server.close();
      if (home) {
        rmSync(home, {recursive: true, force: true});
      }
    }
  };
  return session;
}

async function openChromium({webgl, https, home}) {
  const args = [...chromiumFlags, ...(webgl ? [] : ['--disable-webgl', '--disable-3d-apis'])];
  let env = process.env;
  if (https) {
    // Chromium on Linux trusts what $HOME/.pki/nssdb trusts, beside its built-in roots.
    cpSync(https.nssDb, join(home, '.pki', 'nssdb'), {recursive: true});
    env = {...process.env, HOME: home};
  }
  const browser = await chromium.launch({executablePath: findChromium(), args, env});
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const session = {
    async newTab() {
      const page = await context.newPage();
      return new ChromiumTab(session, page, await context.newCDPSession(page));
    },
    close: () => browser.close(),
    trust: https ? 'the run\'s authority (NSS store)' : null,
  };
  return session;
}

async function openFirefox({webgl, https, home}) {
  if (https) {
    // The profile's own store (cert9.db), where Firefox keeps the authorities it trusts.
    cpSync(https.nssDb, home, {recursive: true});
  }
  const display = await xDisplay();
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: firefoxBinary, headless: false, userDataDir: home || undefined,
    env: {...process.env, DISPLAY: display.name},
    defaultViewport: {width: 1024, height: 768},
    extraPrefsFirefox: {'webgl.disabled': !webgl, 'dom.serviceWorkers.enabled': true,
                        'media.autoplay.default': 0},
  });
  const session = {
    async newTab() {
      return new PuppeteerTab(session, await browser.newPage());
    },
    close: () => browser.close().finally(display.end),
    trust: https ? 'the run\'s authority (profile\'s NSS store)' : null,
  };
  return session;
}

async function openWebKit({webgl, https}) {
  const port = await freePort();
  const display = await xDisplay();
  const env = {...process.env, DISPLAY: display.name};
  // WebKitGTK trusts the authorities of the system's file only.
  const ownBundle = https && canMountOwnBundle();
  const driverProcess = ownBundle
    ? spawn('unshare', ['--mount', '--propagation', 'private', 'sh', '-c',
                        'mount --bind "$1" "$2" && exec "$3" --port="$4"', 'sh',
                        https.bundle, systemBundle, webkitDriver, String(port)], {stdio: 'ignore', env})
    : spawn(webkitDriver, [`--port=${port}`], {stdio: 'ignore', env});
  const capabilities = new webdriver.Capabilities();
  capabilities.set('browserName', 'MiniBrowser');
  if (https && !ownBundle) {
    capabilities.set('acceptInsecureCerts', true);
  }
  capabilities.set('webkitgtk:browserOptions', {
    binary: miniBrowser, args: ['--automation', ...(webgl ? [] : ['--enable-webgl=false'])]});
  let driver = null;
  for (let attempt = 0; !driver; ++attempt) {
    try {
      driver = await new webdriver.Builder().usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities(capabilities).build();
    } catch (error) {
      // The driver takes a moment to listen.
      if (attempt > 100) {
        driverProcess.kill();
        display.end();
        throw error;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  let first = true;
  const session = {
    driver,
    trust: https ? (ownBundle ? 'the run\'s authority (system file, own mount namespace)'
                              : 'acceptInsecureCerts') : null,
    async newTab() {
      if (first) {
        first = false;
      } else {
        await driver.switchTo().newWindow('window');
      }
      const handle = await driver.getWindowHandle();
      session.current = handle;
      await driver.manage().window().setRect({width: 1024, height: 840});
      return new WebDriverTab(session, handle);
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        driverProcess.kill();
        display.end();
      }
    },
  };
  return session;
}

// What every engine's tab offers.
class Tab extends GameControls {
  constructor(session) {
    super();
    this.session = session;
  }

  get url() {
    return this.session.url;
  }

  get server() {
    return this.session.server;
  }

  async goto(query = '?seed=1') {
    this.server.sent.length = 0;
    await this.navigate(this.url + query);
  }

  // Problems the page saw: uncaught errors and console errors, as the page recorded them and as
  // the automation heard them.
  async pageProblems() {
    const recorded = await this.evaluate('window.hs ? hs.errors : []');
    return [...this.problems, ...recorded];
  }

  // A real click at the centre of a page element.
  async clickElement(selector) {
    const box = await this.evaluate(`(() => {
      const rect = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return {x: rect.left + rect.width / 2, y: rect.top + rect.height / 2};
    })()`);
    await this.clickPage(box.x, box.y);
  }
}

// A browser asks for /favicon.ico for a page without an icon (the text page a test starts at).
const askedForIcon = (url) => /\/favicon\.ico$/.test(url || '');

// An expression whose value comes back as JSON would give it (promises awaited), through an
// automation that hands back only plain values.
const byValue = (expression) => `(async () => JSON.parse(JSON.stringify(await (${expression})) ?? 'null'))()`;

// A tab on a page object of Playwright or puppeteer, whose calls these are in both.
class PageTab extends Tab {
  constructor(session, page) {
    super(session);
    this.page = page;
    page.on('pageerror', (error) => this.problems.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error' && !askedForIcon(message.location().url)) {
        this.problems.push(message.text());
      }
    });
  }

  async clickPage(x, y) {
    await this.page.bringToFront();
    await this.page.mouse.click(x, y);
  }

  async pressEscape() {
    await this.page.bringToFront();
    await this.page.keyboard.press('Escape');
  }

  currentUrl() {
    return this.page.url();
  }

  screenshot() {
    return this.page.screenshot();
  }

  closeTab() {
    return this.page.close();
  }
}

class ChromiumTab extends PageTab {
  constructor(session, page, cdp) {
    super(session, page);
    this.cdp = cdp;
  }

  evaluate(expression) {
    return evaluateWithoutGesture(this.cdp, expression);
  }

  navigate(url) {
    return this.page.goto(url);
  }

  async reload() {
    await this.page.reload();
  }

  async back() {
    await this.page.goBack({waitUntil: 'commit'});
  }
}

class PuppeteerTab extends PageTab {
  async evaluate(expression) {
    return this.page.evaluate(byValue(expression));
  }

  navigate(url) {
    return this.page.goto(url, {waitUntil: 'load'});
  }

  async reload() {
    await this.page.reload({waitUntil: 'load'});
  }

  async back() {
    // Back past an entry of the page's own is no navigation puppeteer can wait for.
    await Promise.race([this.page.goBack().catch(() => null), new Promise((r) => setTimeout(r, 2000))]);
  }
}

// WebDriver has one current window per session: each call first makes this tab's current.
class WebDriverTab extends Tab {
  constructor(session, handle) {
    super(session);
    this.handle = handle;
  }

  async driver() {
    const {driver} = this.session;
    if (this.session.current !== this.handle) {
      await driver.switchTo().window(this.handle);
      this.session.current = this.handle;
    }
    return driver;
  }

  async evaluate(expression) {
    const driver = await this.driver();
    return driver.executeScript(`return ${byValue(expression)};`);
  }

  async navigate(url) {
    await (await this.driver()).get(url);
  }

  async reload() {
    await (await this.driver()).navigate().refresh();
  }

  async back() {
    await (await this.driver()).navigate().back();
  }

  async clickPage(x, y) {
    const driver = await this.driver();
    await driver.actions({async: true}).move({x: Math.round(x), y: Math.round(y), origin: 'viewport'})
      .press().release().perform();
  }

  async pressEscape() {
    const driver = await this.driver();
    await driver.actions({async: true}).sendKeys(webdriver.Key.ESCAPE).perform();
  }

  async currentUrl() {
    return (await this.driver()).getCurrentUrl();
  }

  async screenshot() {
    return Buffer.from(await (await this.driver()).takeScreenshot(), 'base64');
  }

  async closeTab() {
    const driver = await this.driver();
    await driver.close();
    this.session.current = null;
    const handles = await driver.getAllWindowHandles();
    if (handles.length) {
      await driver.switchTo().window(handles[0]);
      this.session.current = handles[0];
    }
  }
}
