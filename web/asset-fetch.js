// What the page downloads of the files its first package leaves out, and when: the level files,
// fetched when the game asks for them, and the files only later screens need, fetched in the
// background from the game's first frame. The downloads themselves (tries, sharing, aborting) are
// file-downloads.js's; the numbers are the game's (engine/assets/DownloadRules.h), handed over by
// start().
//
// A request covers exactly what it names: the files of a group (what one screen opens) and single
// names, less those already there. One that someone is held waiting on fails at its deadline;
// then, as when it is cancelled, it lets go of its files, and only the downloads that nothing else
// still wants are aborted.
//
// Linked in before the game's code, after file-downloads.js.
Module.hsAssets = (function () {
  let rules = null;
  let files = null;
  const listed = new Set();
  const later = [];
  const groups = new Map();  // group -> names
  const requests = new Map();  // id -> {state: 0 waiting, 1 done, -1 failed, names}
  let nextRequest = 1;
  let laterFetched = null;
  // The holders of downloads that no request owns.
  const background = {};
  const heldFrame = {};

  function readList(path) {
    try {
      return FS.readFile(path, {encoding: 'utf8'}).split('\n').filter((line) => line.length);
    } catch (error) {
      err('cannot read the list of fetched assets ' + path + ': ' + error);
      return [];
    }
  }

  // A listed file that is not there yet; an unlisted one is not to be had and counts as there.
  function missing(name) {
    return listed.has(name) && !files.present(name);
  }

  function end(request, ok) {
    if (request.state !== 0) {
      return;
    }
    clearTimeout(request.timer);
    request.state = ok ? 1 : -1;
    if (!ok) {
      for (const name of request.names) {
        files.letGo(name, request);
      }
    }
  }

  return {
    // The asset folder, the address the files are fetched from, the list of level files (a line
    // "level name name ..." each), the list of the other left-out files in the order the screens
    // first need them, the groups of names a screen opens (a line "group name name ..." each),
    // and the rules: {tries, backoffMs, deadlineMs, signDelayMs, backgroundFetches}.
    start(assetDir, baseUrl, levelList, laterList, groupList, givenRules) {
      rules = givenRules;
      files = Module.hsFileDownloads(assetDir, baseUrl, rules.tries, rules.backoffMs);
      for (const line of readList(levelList)) {
        for (const name of line.split(' ').slice(1).filter((word) => word.length)) {
          listed.add(name);
        }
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
          await files.want(later[next++], background);
        }
      };
      const workers = [];
      for (let i = 0; i < rules.backgroundFetches; ++i) {
        workers.push(worker());
      }
      Promise.all(workers).then(laterFetched);
    },
    laterDone: new Promise((resolve) => { laterFetched = resolve; }),
    listed(name) {
      return listed.has(name);
    },
    // For the game held until the file is there: the page's sign shows once the wait lasts.
    async getHeld(name) {
      if (!missing(name)) {
        return files.present(name);
      }
      const timer = setTimeout(() => { Module.onFileWait && Module.onFileWait(true); }, rules.signDelayMs);
      try {
        return await files.want(name, heldFrame);
      } finally {
        clearTimeout(timer);
        Module.onFileWait && Module.onFileWait(false);
      }
    },
    // A request for the files of `group` and `names` that are not there yet; with `deadline`,
    // someone is held waiting on it. Returns its id, for state() and cancel(), or 0 when every
    // file is there already (an unknown group has none).
    request(group, names, deadline) {
      const wanted = [...new Set((groups.get(group) || []).concat(names))].filter(missing);
      if (!wanted.length) {
        return 0;
      }
      const id = nextRequest++;
      const request = {state: 0, names: wanted, timer: 0};
      requests.set(id, request);
      if (deadline) {
        request.timer = setTimeout(() => end(request, false), rules.deadlineMs);
      }
      Promise.all(wanted.map((name) => files.want(name, request)))
        .then((results) => end(request, results.every((there) => there)));
      return id;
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
        end(request, false);
      }
    },
  };
})();
