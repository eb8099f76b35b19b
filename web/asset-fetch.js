// The page's downloads of the files its first package leaves out (linked in before the game's
// code): the level files, fetched when asked for, and the files only later screens need, fetched
// in the background from the start. A file that fails is tried again (kTries tries, backing
// off); a request for several files fails when one of them has not come within kDeadlineMs, and
// then every file of it still on its way is given up, so that the next request fetches afresh.
// Each arrival is noted in Module.hsFetches as {url, bytes, ms}.
Module.hsAssets = (function() {
  const kTries = 3;
  const kBackoffMs = [500, 1500];
  const kDeadlineMs = 15000;
  const kBackgroundFetches = 4;
  const kSignDelayMs = 300;

  let dir = '/assets';
  let base = 'assets/';
  const listed = new Set();
  const later = [];
  const groups = new Map();  // group -> names
  const inFlight = new Map();  // name -> {promise, controller}
  const requests = new Map();  // id -> {state: 0 waiting, 1 done, -1 failed, names}
  let nextRequest = 1;
  let laterFetched = null;
  Module.hsFetches = [];

  function readList(path) {
    try {
      return FS.readFile(path, {encoding: 'utf8'}).split('\n').filter((line) => line.length);
    } catch (error) {
      err('cannot read the list of fetched assets ' + path + ': ' + error);
      return [];
    }
  }

  function present(name) {
    try {
      return FS.isFile(FS.stat(dir + '/' + name).mode);
    } catch (error) {
      return false;
    }
  }

  function pause(ms, signal) {
    return new Promise((resolve) => {
      const timer = setTimeout(resolve, ms);
      signal.addEventListener('abort', () => { clearTimeout(timer); resolve(); });
    });
  }

  async function download(name, signal) {
    const url = base + name;
    let problem = '';
    for (let attempt = 0; attempt < kTries && !signal.aborted; ++attempt) {
      if (attempt > 0) {
        await pause(kBackoffMs[attempt - 1], signal);
        if (signal.aborted) {
          break;
        }
      }
      const started = performance.now();
      try {
        const response = await fetch(url, {signal: signal});
        if (!response.ok) {
          problem = 'HTTP ' + response.status;
          continue;
        }
        const bytes = new Uint8Array(await response.arrayBuffer());
        FS.mkdirTree(dir);
        FS.writeFile(dir + '/' + name, bytes);
        Module.hsFetches.push({url: url, bytes: bytes.length, ms: performance.now() - started});
        return true;
      } catch (error) {
        problem = signal.aborted ? 'given up' : 'no answer';
      }
    }
    err('cannot fetch asset \'' + name + '\' from ' + url + ': ' + problem);
    return false;
  }

  // Resolves to whether the file is there; one download per name at a time.
  function get(name) {
    if (present(name)) {
      return Promise.resolve(true);
    }
    if (!listed.has(name)) {
      return Promise.resolve(false);
    }
    let entry = inFlight.get(name);
    if (!entry) {
      const controller = new AbortController();
      entry = {controller: controller};
      entry.promise = download(name, controller.signal).finally(() => {
        if (inFlight.get(name) === entry) {
          inFlight.delete(name);
        }
      });
      inFlight.set(name, entry);
    }
    return entry.promise;
  }

  function giveUp(names) {
    for (const name of names) {
      const entry = inFlight.get(name);
      if (entry) {
        inFlight.delete(name);
        entry.controller.abort();
      }
    }
  }

  return {
    // The asset folder, the address the files are fetched from, the list of level files, the
    // list of the other left-out files in the order the screens first need them, and the groups
    // of names a screen opens (a line "group name name ..." each).
    start(assetDir, baseUrl, levelList, laterList, groupList) {
      dir = assetDir;
      base = baseUrl;
      for (const name of readList(levelList)) {
        listed.add(name);
      }
      for (const name of readList(laterList)) {
        listed.add(name);
        later.push(name);
      }
      for (const line of readList(groupList)) {
        const [group, ...names] = line.split(' ').filter((word) => word.length);
        groups.set(group, names.filter((name) => listed.has(name)));
      }
    },
    // Fetches the left-out files, a few at a time, while the first screens run; `laterDone`
    // resolves once each has come or failed.
    fetchLater() {
      let next = 0;
      const worker = async () => {
        while (next < later.length) {
          await get(later[next++]);
        }
      };
      const workers = [];
      for (let i = 0; i < kBackgroundFetches; ++i) {
        workers.push(worker());
      }
      Promise.all(workers).then(laterFetched);
    },
    laterDone: new Promise((resolve) => { laterFetched = resolve; }),
    listed(name) {
      return listed.has(name);
    },
    get: get,
    // get() for the game held until the file is there: the page's sign shows once the wait lasts.
    async getHeld(name) {
      const timer = setTimeout(() => { Module.onFileWait && Module.onFileWait(true); }, kSignDelayMs);
      try {
        return await get(name);
      } finally {
        clearTimeout(timer);
        Module.onFileWait && Module.onFileWait(false);
      }
    },
    // A request for names and for every left-out file not yet there (a screen built from names
    // may use any of those), or for the names alone. Returns its id, for state() and cancel(). A
    // request made in the background (nobody waits for it) has no deadline and gives nothing up.
    request(names, background, namesOnly) {
      const id = nextRequest++;
      const wanted = namesOnly ? names : names.concat(later.filter((name) => !present(name)));
      const request = {state: 0, names: wanted};
      requests.set(id, request);
      let timer;
      const deadline = new Promise((resolve) => {
        if (!background) {
          timer = setTimeout(() => resolve(false), kDeadlineMs);
        }
      });
      const all = Promise.all(wanted.map((name) => get(name).then((there) => there || !listed.has(name))))
                      .then((results) => results.every((there) => there));
      Promise.race([all, deadline]).then((ok) => {
        clearTimeout(timer);
        if (requests.get(id) === request) {
          request.state = ok ? 1 : -1;
          if (!ok && !background) {
            giveUp(wanted);
          }
        }
      });
      return id;
    },
    // A request in the background for the files of a group not yet there, or 0 when there are
    // none (an unknown group has none).
    requestGroup(group) {
      const missing = (groups.get(group) || []).filter((name) => !present(name));
      return missing.length ? this.request(missing, true, true) : 0;
    },
    // 0 while waiting, 1 when every file came, -1 when one did not; a finished request is
    // forgotten once its state has been read.
    state(id) {
      const request = requests.get(id);
      if (!request) {
        return -1;
      }
      if (request.state !== 0) {
        requests.delete(id);
      }
      return request.state;
    },
    cancel(id) {
      const request = requests.get(id);
      if (request) {
        requests.delete(id);
        if (request.state === 0) {
          giveUp(request.names);
        }
      }
    },
  };
})();
