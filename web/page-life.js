// What the page does while the player cannot play it. A hidden page is silent: its audio waits,
// suspended, until the page is shown again (the game's clock already stands still while hidden).
// A touch device held upright shows the game letterboxed with a notice to turn the device, and
// the game waits in the background, clock stopped, until it is turned; in fullscreen the page
// asks the browser to keep it in landscape.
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

  function audioContext() {
    return (Module.SDL2 && Module.SDL2.audioContext) || null;
  }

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

  let suspendedWhileHidden = false;
  document.addEventListener('visibilitychange', () => {
    const context = audioContext();
    if (!context) {
      return;
    }
    if (document.hidden && context.state === 'running') {
      suspendedWhileHidden = true;
      context.suspend();
    } else if (!document.hidden && suspendedWhileHidden) {
      suspendedWhileHidden = false;
      // A page stopped for another tab stays silent.
      if (hs.tab !== 'stopped') {
        context.resume();
      }
    }
  });

  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement && screen.orientation && screen.orientation.lock) {
      screen.orientation.lock('landscape').catch(() => {});
    }
  });

  addEventListener('resize', checkOrientation);
  touchScreen.addEventListener('change', checkOrientation);
  // The game hears of a hold once it runs.
  hs.onGameEvent((name) => {
    if (name === 'firstFrame') {
      holdGame();
    }
  });
  checkOrientation();
})();
