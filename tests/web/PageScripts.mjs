// The page's own scripts run under node, each page in a context of its own, against stand-ins for
// what the browser and the game's runtime give them: a file system in memory (Emscripten's FS) and
// a network whose every answer the test decides.
import {readFileSync} from 'node:fs';
import vm from 'node:vm';

const webDir = new URL('../../web/', import.meta.url);

// Runs the named scripts of web/ in a new context whose globals are `globals` and the timers.
export function runPageScripts(names, globals) {
  const context = vm.createContext({
    setTimeout, clearTimeout, AbortController, performance, console, ...globals,
  });
  for (const name of names) {
    vm.runInContext(readFileSync(new URL(name, webDir), 'utf8'), context, {filename: name});
  }
  return context;
}

// Emscripten's FS, as much of it as the page's scripts use.
export class MemoryFiles {
  constructor(files = {}) {
    this.files = new Map(Object.entries(files));
  }

  readFile(path) {
    if (!this.files.has(path)) {
      throw new Error(`no file ${path}`);
    }
    return String(this.files.get(path));
  }

  stat(path) {
    if (!this.files.has(path)) {
      throw new Error(`no file ${path}`);
    }
    return {mode: 1};
  }

  isFile(mode) {
    return mode === 1;
  }

  mkdirTree() {}

  writeFile(path, bytes) {
    this.files.set(path, bytes);
  }
}

// fetch() against a plan per file name: each try takes the next answer of its list (the last one
// repeats; by default every try is answered): 'ok', 'refuse' (no answer), 'hold' (no answer until
// release()), or an HTTP status. An abort rejects a try that has not been answered.
export class Network {
  constructor() {
    this.plans = new Map();
    this.tries = [];
    this.held = [];
  }

  plan(name, answers) {
    this.plans.set(name, [...answers]);
  }

  triesOf(name) {
    return this.tries.filter((t) => t.name === name);
  }

  // Lets every held try of `name` through, and later tries too.
  release(name) {
    this.plans.set(name, ['ok']);
    for (const held of this.held.filter((h) => h.name === name)) {
      held.answer();
    }
    this.held = this.held.filter((h) => h.name !== name);
  }

  fetch = (url, {signal}) => {
    const name = url.slice(url.lastIndexOf('/') + 1);
    const plan = this.plans.get(name) || ['ok'];
    const answer = plan.length > 1 ? plan.shift() : plan[0];
    const record = {name, at: performance.now(), aborted: false};
    this.tries.push(record);
    const response = (status) => ({
      ok: status === 200, status,
      arrayBuffer: async () => new TextEncoder().encode(name).buffer,
    });
    return new Promise((resolve, reject) => {
      signal.addEventListener('abort', () => {
        record.aborted = true;
        reject(new Error('aborted'));
      });
      if (answer === 'ok') {
        setTimeout(() => resolve(response(200)), 1);
      } else if (answer === 'refuse') {
        setTimeout(() => reject(new TypeError('refused')), 1);
      } else if (answer === 'hold') {
        this.held.push({name, answer: () => resolve(response(200))});
      } else {
        setTimeout(() => resolve(response(answer)), 1);
      }
    });
  };
}

// Resolves once `check()` is true; polls every few milliseconds, for at most `ms`.
export async function until(check, what, ms = 5000) {
  const deadline = performance.now() + ms;
  while (!check()) {
    if (performance.now() > deadline) {
      throw new Error(`timed out waiting for ${what}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
}
