// The page's side of loading over a network, run after the page's Module is set up: the splash
// picture stands in for the game until its first frame; the service worker is registered once
// the game has fetched the other screens' files, which its first install takes from the page
// rather than over the network again, and told to keep the level files fetched before it took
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
  // The page's own bytes, from the browser's HTTP cache as its navigation left them (no request
  // where the browser keeps that copy), or null.
  async function ownPage() {
    try {
      const response = await fetch(location.href, {cache: 'force-cache'});
      if (response.ok) {
        return {file: 'index.html', type: 'text/html', bytes: await response.arrayBuffer()};
      }
    } catch (error) {
      // The worker fetches the page itself.
    }
    return null;
  }

  // A first install takes the files this page downloaded: the page, the code and first package
  // as they came, the other files from the game's folder; it downloads only the rest.
  async function handOver(worker) {
    await Promise.all(hs.downloading);
    const files = Object.entries(hs.downloads).map(([file, {type, bytes}]) => ({file, type, bytes}));
    const page = await ownPage();
    if (page) {
      files.push(page);
    }
    const have = new Set(files.map(({file}) => file));
    for (const {url} of Module.hsFetches) {
      if (!have.has(url)) {
        have.add(url);
        try {
          files.push({file: url, type: '', bytes: FS.readFile('/' + url).slice().buffer});
        } catch (error) {
          // Not in the game's folder: the worker fetches it.
        }
      }
    }
    worker.postMessage({handOver: files});
  }

  function register() {
    navigator.serviceWorker.register('sw.js').then((registration) => {
      if (registration && registration.installing && !navigator.serviceWorker.controller) {
        handOver(registration.installing);
      }
    }, (error) => {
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
