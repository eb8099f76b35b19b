// The page's side of loading over a network, run after the page's Module is set up: the splash
// picture stands in for the game until its first frame; the service worker is registered once
// the game has fetched the other screens' files (its copy of them then comes from the browser's
// cache, not again over the network), and told to keep the level files fetched before it took
// over; and a sign shows while the game is held waiting for a file (Module.onFileWait) longer
// than a moment.
(function() {
  const splash = document.getElementById('splash');
  const wait = document.getElementById('wait');
  hs.onGameEvent((name) => {
    if (name === 'firstFrame') {
      if (splash) {
        splash.remove();
      }
      if ('serviceWorker' in navigator && window.isSecureContext) {
        Module.hsAssets.laterDone.then(register);
      }
    }
  });
  function register() {
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('service worker: ' + error);
    });
    navigator.serviceWorker.ready.then((registration) => {
      const fetched = Module.hsFetches.map((f) => f.url);
      registration.active.postMessage({keep: fetched});
    });
  }
  Module.onFileWait = function(waiting) {
    if (wait.hidden === waiting) {
      wait.hidden = !waiting;
      hs.events.push({name: waiting ? 'waitShown' : 'waitHidden', detail: {}, t: performance.now()});
    }
  };
  if (splash) {
    const shown = () => requestAnimationFrame(() => {
      hs.events.push({name: 'splashPicture', detail: {}, t: performance.now()});
    });
    if (splash.complete) {
      shown();
    } else {
      splash.addEventListener('load', shown);
    }
  }
})();
