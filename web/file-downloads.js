// How one asset comes from the server into the game's folder: fetched, tried again after a
// failure, written. A download is shared: whoever wants the file (a request, the background
// fetch, a held frame) holds it, and it is aborted only once nobody holds it any more. Which
// files are wanted and for how long is asset-fetch.js's; how often a file is tried is the rules'
// (engine/assets/DownloadRules.h). Each arrival is noted in Module.hsFetches as {url, bytes, ms}.
//
// Linked in before the game's code, after nothing: it only defines the maker.
Module.hsFileDownloads = function (dir, base, tries, backoffMs) {
  const inFlight = new Map();  // name -> {promise, controller, holders}
  Module.hsFetches = [];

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
    for (let attempt = 0; attempt < tries && !signal.aborted; ++attempt) {
      if (attempt > 0) {
        await pause(backoffMs[attempt - 1], signal);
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
        problem = 'no answer';
      }
    }
    if (signal.aborted) {
      problem = 'given up';
    }
    err('cannot fetch asset \'' + name + '\' from ' + url + ': ' + problem);
    return false;
  }

  return {
    present: present,
    // Resolves to whether the file is there; `holder` holds its download until it ends or the
    // holder lets go.
    want(name, holder) {
      if (present(name)) {
        return Promise.resolve(true);
      }
      let entry = inFlight.get(name);
      if (!entry) {
        const controller = new AbortController();
        entry = {controller: controller, holders: new Set()};
        entry.promise = download(name, controller.signal).finally(() => {
          if (inFlight.get(name) === entry) {
            inFlight.delete(name);
          }
        });
        inFlight.set(name, entry);
      }
      entry.holders.add(holder);
      return entry.promise;
    },
    // The holder no longer wants the file; a download nobody holds is aborted, so that the next
    // want fetches afresh.
    letGo(name, holder) {
      const entry = inFlight.get(name);
      if (entry && entry.holders.delete(holder) && entry.holders.size === 0) {
        inFlight.delete(name);
        entry.controller.abort();
      }
    },
  };
};
