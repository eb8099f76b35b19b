// The one-tab script (web/one-tab.js) under node, several pages of one browser against shared
// stand-ins for its Web Locks and its BroadcastChannel: asks to play here that cross, and pages
// that ask in turn while the one before them is still stopping.
//
//   node --test tests/web/
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {runPageScripts, until} from './PageScripts.mjs';

// The browser's Web Locks for one lock at a time, granted in the order asked.
class Locks {
  held = false;
  queue = [];

  request(name, options, callback) {
    if (typeof options === 'function') {
      [callback, options] = [options, {}];
    }
    return new Promise((resolve) => {
      const grant = () => {
        this.held = true;
        Promise.resolve(callback({name})).then((value) => {
          this.held = false;
          resolve(value);
          const next = this.queue.shift();
          if (next) {
            next();
          }
        });
      };
      if (!this.held && !this.queue.length) {
        setTimeout(grant, 0);
      } else if (options.ifAvailable) {
        setTimeout(() => Promise.resolve(callback(null)).then(resolve), 0);
      } else {
        this.queue.push(grant);
      }
    });
  }
}

// A BroadcastChannel class whose channels of one name hear each other, never themselves.
function channels() {
  const all = [];
  return class {
    constructor(name) {
      this.name = name;
      this.listeners = [];
      all.push(this);
    }

    addEventListener(type, listener) {
      this.listeners.push(listener);
    }

    postMessage(data) {
      for (const other of all.filter((c) => c !== this && c.name === this.name)) {
        setTimeout(() => other.listeners.forEach((listener) => listener({data})), 0);
      }
    }
  };
}

function element() {
  const children = {};
  return {
    hidden: false, textContent: '', listeners: {},
    set innerHTML(html) {},
    querySelector(selector) {
      return (children[selector] ||= element());
    },
    addEventListener(type, listener) {
      this.listeners[type] = listener;
    },
  };
}

// One browser: its pages share the lock and the channel. A page's store is written back when
// the test lets `syncs` go, so that a stop can be held half-way.
function browser() {
  const locks = new Locks();
  const BroadcastChannel = channels();
  const syncs = [];
  return {
    syncs,
    // Opens a page; `started` runs its game (the main runs once the page holds the lock).
    async open() {
      const listeners = [];
      const notice = element();
      const page = {
        hs: {onGameEvent: (listener) => listeners.push(listener), silence() {}},
        stops: 0,
        Module: {
          preRun: [], addRunDependency() {}, removeRunDependency() { page.started(); },
          hsStorage: {mounted: true},
          _hs_web_stop() { page.stops += 1; },
        },
        started() {
          setTimeout(() => listeners.forEach((listener) => listener('firstFrame', {})), 0);
        },
        playHere() {
          notice.querySelector('#play-here').listeners.click();
        },
      };
      runPageScripts(['one-tab.js'], {
        hs: page.hs, Module: page.Module, BroadcastChannel, window: {BroadcastChannel},
        navigator: {locks}, sessionStorage: {getItem: () => null, setItem() {}, removeItem() {}},
        location: {reload() {}},
        document: {createElement: () => notice, body: {appendChild() {}}},
        FS: {syncfs: (populate, done) => syncs.push(done)},
      });
      await new Promise((resolve) => setTimeout(resolve, 5));
      for (const run of page.Module.preRun) {
        run();
      }
      if (page.hs.tab === 'playing') {
        page.started();
      }
      return page;
    },
    // Lets every store write back that has begun.
    writeBack() {
      syncs.splice(0).forEach((done) => done());
    },
  };
}

// A script's promise that fails with nobody to hear it is a fault of that script.
const unheard = [];
const hear = (reason) => unheard.push(reason);
before(() => process.on('unhandledRejection', hear));
after(() => process.off('unhandledRejection', hear));

const tick = () => new Promise((resolve) => setTimeout(resolve, 10));

test('two asks to play that cross stop the playing page once', async () => {
  unheard.length = 0;
  const tabs = browser();
  const first = await tabs.open();
  assert.equal(first.hs.tab, 'playing');
  const second = await tabs.open();
  assert.equal(second.hs.tab, 'elsewhere');
  second.playHere();
  second.playHere();
  await until(() => tabs.syncs.length > 0, 'the first page to write its store back');
  await tick();
  tabs.writeBack();
  await until(() => second.hs.tab === 'playing', 'the second page to play');
  assert.equal(first.hs.tab, 'stopped');
  assert.equal(first.stops, 1);
  await tick();
  assert.deepEqual(unheard.map(String), []);
});

test('of pages that ask in turn, the last to ask plays', async () => {
  unheard.length = 0;
  const tabs = browser();
  const first = await tabs.open();
  const second = await tabs.open();
  const third = await tabs.open();
  second.playHere();
  await until(() => tabs.syncs.length > 0, 'the first page to write its store back');
  // The third asks while the first is still stopping and the second still waits for the lock.
  third.playHere();
  await tick();
  tabs.writeBack();
  await until(() => third.hs.tab === 'playing', 'the third page to play');
  assert.equal(second.hs.tab, 'stopped');
  assert.equal(first.hs.tab, 'stopped');
  assert.equal(second.stops, 0, 'the second page\'s game never started');
  assert.deepEqual(unheard.map(String), []);
});
