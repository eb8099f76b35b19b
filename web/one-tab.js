// One page plays at a time. Each page keeps its own copy of the player's store and writes all of
// it back to IndexedDB, so two pages playing side by side would undo each other's progress. The
// page that holds the Web Lock plays; a page opened while another holds it offers to play here,
// which asks the other page to save and stop (it then makes the same offer) and starts the game
// once the lock is free, reading the store as the other page left it. Of pages that ask in turn,
// the last to ask plays: a page still waiting for the lock when another asks gives the lock up as
// soon as it gets it.
//
// Loaded after the page has defined Module and hs, before the game: the game's main waits until
// this page holds the lock. hs.tab tells the tests what happened: "playing", "elsewhere"
// (another page plays), "waiting" (for the other page to stop), "stopped" (stopped for another)
// or "ended" (the game ended here and let the lock go).
(function () {
  const kLockName = 'hiddenspots-game';
  const kChannelName = 'hiddenspots-tabs';
  const kTakeOverFlag = 'hiddenspots-take-over';

  const channel = 'BroadcastChannel' in window ? new BroadcastChannel(kChannelName) : null;
  let haveLock = false;
  let mainWaits = false;
  let releaseLock = null;
  // Waiting for the lock to play here, and whether another page asked to play meanwhile.
  let waitingForLock = false;
  let askedWhileWaiting = false;
  // The stop for another page under way, which every ask that comes meanwhile joins.
  let stopping = null;
  let mainStarted = false;
  let firstFrame = null;
  const firstFrameSeen = new Promise((resolve) => { firstFrame = resolve; });

  hs.tab = 'waiting';

  const notice = document.createElement('div');
  notice.id = 'tab-notice';
  notice.hidden = true;
  notice.innerHTML = '<p>Hidden Spots is open in another tab.</p>' +
                     '<button type="button" id="play-here">Play here</button>';
  document.body.appendChild(notice);
  const playHereButton = notice.querySelector('#play-here');

  function showNotice(text, withButton) {
    notice.querySelector('p').textContent = text;
    playHereButton.hidden = !withButton;
    notice.hidden = false;
  }

  function showStopped() {
    hs.tab = 'stopped';
    haveLock = false;
    showNotice('Hidden Spots is open in another tab.', true);
  }

  function play() {
    waitingForLock = false;
    if (askedWhileWaiting) {
      askedWhileWaiting = false;
      showStopped();
      return Promise.resolve();
    }
    haveLock = true;
    hs.tab = 'playing';
    notice.hidden = true;
    if (mainWaits) {
      mainWaits = false;
      mainStarted = true;
      Module.removeRunDependency('hs-tab-lock');
    }
    return new Promise((resolve) => { releaseLock = resolve; });
  }

  // The game's main runs once this page holds the lock.
  Module.preRun = [].concat(Module.preRun || [], [() => {
    mainStarted = haveLock;
    if (!haveLock) {
      mainWaits = true;
      Module.addRunDependency('hs-tab-lock');
    }
  }]);

  hs.onGameEvent((name) => {
    if (name === 'firstFrame' || name === 'ended' || name === 'failed') {
      firstFrame();
    }
    // A game that has ended plays no more here: another page may play at once.
    if (name === 'ended' && releaseLock) {
      const release = releaseLock;
      releaseLock = null;
      haveLock = false;
      hs.tab = 'ended';
      release();
    }
  });
  const onAbort = Module.onAbort;
  Module.onAbort = function (what) {
    firstFrame();
    if (onAbort) {
      onAbort(what);
    }
  };

  function frameIdle() {
    return new Promise((resolve) => {
      const check = () => {
        if (typeof Asyncify === 'undefined' || !Asyncify.currData) {
          resolve();
        } else {
          setTimeout(check, 20);
        }
      };
      check();
    });
  }

  function writeBackStore() {
    const storage = Module.hsStorage;
    if (!storage || !storage.mounted) {
      return Promise.resolve();
    }
    return new Promise((resolve) => FS.syncfs(false, () => resolve()));
  }

  // Another page asked to play: stop here once the game has started (its start writes the store
  // too), write the store back, then let the lock go.
  function stopForAnotherPage() {
    if (!releaseLock) {
      // A page still waiting for the lock gives it up once it has it.
      askedWhileWaiting = askedWhileWaiting || waitingForLock;
      return Promise.resolve();
    }
    if (!stopping) {
      stopping = stop();
    }
    return stopping;
  }

  async function stop() {
    if (mainStarted) {
      await firstFrameSeen;
      await frameIdle();
      if (Module._hs_web_stop) {
        Module._hs_web_stop();
        if (typeof Asyncify !== 'undefined' && Asyncify.currData) {
          await Asyncify.whenDone();
        }
      }
      hs.silence('stopped', true);
      await writeBackStore();
    }
    showStopped();
    const release = releaseLock;
    releaseLock = null;
    stopping = null;
    release();
  }

  function takeOver() {
    hs.tab = 'waiting';
    waitingForLock = true;
    showNotice('Waiting for the other tab to stop…', false);
    navigator.locks.request(kLockName, () => play());
    channel.postMessage({type: 'release'});
  }

  playHereButton.addEventListener('click', () => {
    if (mainStarted) {
      // This page's copy of the store is older than the other page's writes: start afresh.
      sessionStorage.setItem(kTakeOverFlag, '1');
      location.reload();
    } else {
      takeOver();
    }
  });

  if (!navigator.locks || !channel) {
    // Nothing to tell pages apart with: play as a page always did.
    haveLock = true;
    hs.tab = 'playing';
    return;
  }
  channel.addEventListener('message', (event) => {
    if (event.data && event.data.type === 'release') {
      stopForAnotherPage();
    }
  });
  if (sessionStorage.getItem(kTakeOverFlag)) {
    sessionStorage.removeItem(kTakeOverFlag);
    takeOver();
  } else {
    navigator.locks.request(kLockName, {ifAvailable: true}, (lock) => {
      if (!lock) {
        hs.tab = 'elsewhere';
        showNotice('Hidden Spots is open in another tab.', true);
        return undefined;
      }
      return play();
    });
  }
})();
