// What the page tells the player about keeping their progress and about new versions, each in a
// short notice over the game that the player closes; the game plays on under it.
// - Storage that cannot keep progress (no IndexedDB, or a write-back that failed) is said once a
//   page, as soon as it is known.
// - Once the player has progress, the page asks the browser to keep the site's storage
//   (navigator.storage.persist(), once). A browser without that call may clear the storage of a
//   site that is not installed after some days without a visit: the page says once, for good,
//   how to keep it.
// - The page looks for a new build now and then, and whenever it is shown again; once one is
//   ready it says so.
// The last two wait for a calm moment: a menu, never a stage or a screen's download wait.
//
// Loaded after the page has defined Module and hs, before the game. hs.pageNotices lists the notices
// shown ("storage", "keep", "update"); hs.checkForUpdate() looks for a new build at once.
(function () {
  const kKeepToldKey = 'hiddenspots-keep-told';
  const kPersistAskedKey = 'hiddenspots-persist-asked';
  const kUpdateCheckMs = 30 * 60 * 1000;
  // The main menu, the chapter and the level selection.
  const kCalmScenes = new Set([1, 2, 3]);

  const texts = {
    storage: 'This browser is not keeping your progress: it lasts only until this page closes. ' +
             '(A private window, or storage turned off for this site, does this.)',
    keep: 'This browser may clear your progress after some days without a visit. To keep it, ' +
          'add Hidden Spots to your home screen (in the Share menu, "Add to Home Screen").',
    update: 'A new version of Hidden Spots is ready. It starts the next time you open the game.',
  };

  hs.pageNotices = [];
  const shown = new Set();
  const waiting = [];
  let calm = false;
  let progress = false;
  let updateReady = false;

  function remembered(key) {
    try {
      return localStorage.getItem(key) !== null;
    } catch (error) {
      return false;
    }
  }

  function remember(key) {
    try {
      localStorage.setItem(key, '1');
    } catch (error) {
      // Without storage there is nothing to keep it in: it is said again next time.
    }
  }

  function show(kind) {
    if (shown.has(kind)) {
      return;
    }
    shown.add(kind);
    hs.pageNotices.push(kind);
    const notice = document.createElement('div');
    notice.className = 'notice';
    notice.id = kind + '-notice';
    notice.setAttribute('role', 'status');
    const text = document.createElement('p');
    text.textContent = texts[kind];
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = 'OK';
    close.addEventListener('click', () => notice.remove());
    notice.append(text, close);
    // Touches on the notice are the notice's own.
    for (const type of ['pointerdown', 'touchstart', 'mousedown']) {
      notice.addEventListener(type, (event) => event.stopPropagation());
    }
    document.body.appendChild(notice);
    hs.events.push({name: 'notice', detail: {kind}, t: performance.now()});
  }

  function showWhenCalm(kind) {
    if (calm) {
      show(kind);
    } else if (!waiting.includes(kind)) {
      waiting.push(kind);
    }
  }

  Module.onStorageState = function (state) {
    if (!state.mounted || state.failed > 0) {
      show('storage');
    }
  };

  function installed() {
    return matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches ||
        navigator.standalone === true;
  }

  // Asked once the player has something to lose.
  function keepProgress() {
    const storage = navigator.storage;
    if (storage && storage.persist) {
      if (remembered(kPersistAskedKey)) {
        return;
      }
      remember(kPersistAskedKey);
      storage.persisted().then((persisted) => persisted || storage.persist()).catch(() => {});
    } else if (!installed() && !remembered(kKeepToldKey)) {
      remember(kKeepToldKey);
      showWhenCalm('keep');
    }
  }

  // Read straight from the store: the dump would take its record of sound calls from its readers.
  function hasProgress() {
    if (typeof Asyncify !== 'undefined' && Asyncify.currData) {
      return false;
    }
    return Number(Module.ccall('hs_web_stored', 'string', ['string'], ['level'])) > 0;
  }

  hs.onGameEvent((name, detail) => {
    if (name !== 'scene') {
      return;
    }
    calm = kCalmScenes.has(detail.current);
    if (!calm) {
      return;
    }
    if (!progress && hasProgress()) {
      progress = true;
      keepProgress();
    }
    while (waiting.length) {
      show(waiting.shift());
    }
  });

  // A new worker that has installed beside the one in charge is a new build waiting.
  function watch(registration) {
    const check = () => {
      if (registration.waiting && navigator.serviceWorker.controller && !updateReady) {
        updateReady = true;
        showWhenCalm('update');
      }
    };
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (worker) {
        worker.addEventListener('statechange', check);
      }
    });
    check();
  }

  hs.checkForUpdate = function () {
    if (!('serviceWorker' in navigator)) {
      return Promise.resolve();
    }
    return navigator.serviceWorker.getRegistration()
      .then((registration) => registration && registration.update())
      .catch(() => {});
  };

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.ready.then(watch);
    setInterval(hs.checkForUpdate, kUpdateCheckMs);
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) {
        hs.checkForUpdate();
      }
    });
  }
})();
