// What the page does while the player cannot play it. A hidden page is silent: its audio waits,
// suspended, until the page is shown again (the game's clock already stands still while hidden).
// A touch device held upright shows the game letterboxed with a notice to turn the device, and
// the game waits in the background, clock stopped, until it is turned; in fullscreen the page
// asks the browser to keep it in landscape. The system back (a phone's back gesture, the
// browser's back button) is the game's back key: from the player's first touch or key the page
// keeps a history entry of its own above the one it was opened at, and each back that leaves it
// reaches the game and returns to it; once the game has ended (the exit prompt's yes) the page
// goes back past both.
//
// Loaded after the page has defined Module and hs, before the game. hs.upright tells the tests
// whether the notice is up.
(function () {
  const touchScreen = matchMedia('(pointer: coarse)');
  const notice = document.createElement('div');
  notice.id = 'turn-notice';
  notice.hidden = true;
  notice.innerHTML = '<p>Turn your device sideways to play.</p>';
  document.body.appendChild(notice);

  hs.upright = false;

  function holdGame() {
    if (Module._hs_web_hold) {
      Module._hs_web_hold(hs.upright ? 1 : 0);
    }
  }

  function checkOrientation() {
    hs.upright = touchScreen.matches && innerHeight > innerWidth;
    notice.hidden = !hs.upright;
    holdGame();
  }

  document.addEventListener('visibilitychange', () => hs.silence('hidden', document.hidden));

  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement && screen.orientation && screen.orientation.lock) {
      screen.orientation.lock('landscape').catch(() => {});
    }
  });

  const kEntry = 'hiddenspots-game';
  let ended = false;
  function ownEntry() {
    return Boolean(history.state && history.state[kEntry]);
  }
  // Browsers pass over an entry a page made without the player's touch (WebKit passes over the
  // page with it): the entry is made at a touch or key, and a back that left it goes forward to
  // it again rather than making another.
  function keepEntry() {
    if (!ownEntry() && !ended) {
      history.pushState({[kEntry]: true}, '');
    }
  }
  addEventListener('popstate', () => {
    if (ownEntry() || ended) {
      return;
    }
    if (Module._hs_web_back && hs.started()) {
      Module._hs_web_back();
    }
    history.forward();
  });
  for (const type of ['pointerdown', 'keydown']) {
    addEventListener(type, keepEntry, true);
  }

  function leave() {
    ended = true;
    if (matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches) {
      // An installed game is a window of its own.
      window.close();
    }
    // Back past the page's own entry, to where the player came from (nothing when the page was
    // the first in its tab).
    history.go(ownEntry() ? -2 : -1);
  }

  addEventListener('resize', checkOrientation);
  touchScreen.addEventListener('change', checkOrientation);
  // The game hears of a hold once it runs.
  hs.onGameEvent((name) => {
    if (name === 'firstFrame') {
      holdGame();
    } else if (name === 'ended') {
      leave();
    }
  });
  checkOrientation();
})();
