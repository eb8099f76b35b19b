// The page as the game's host: what the game's share, rate and privacy-policy buttons and its
// advertisement breaks ask of it. The game calls window.hsHostServices[name](detail) and looks
// the object up at every call, so a portal that hosts the game can put its own object, or its own
// functions, in place without changing the game:
//
//   share({text, url})          the Web Share API where the browser has it (a share sheet the
//                               player closes is no error), else the text and address go to the
//                               clipboard and the page says so
//   openStore({url})            the store page, or the game's own page, in a new tab
//   openPrivacyPolicy({url})    the privacy policy in a new tab; a path resolves against this
//                               page, so the copy the site ships opens, offline too
//   showAd({kind})              an interstitial through the page's adBreak(), the de-facto
//                               interface of web game portals, with the game held meanwhile
//   loadAd({kind})              asks the page's adConfig() to preload breaks
//   holdGame(held)              the game's clock stopped and its sound silent while the page
//                               shows something of its own over it
//
// Requests made by a tap come inside the browser's handler of that tap's event, where a new tab,
// the share sheet and the clipboard are allowed. Without adBreak() no break is asked for and the
// game never waits. Loaded after the page has defined Module and hs, before the game; hs.notices
// keeps each notice's text for the tests.
(function () {
  // The page's own name: the game's window title replaces the document's once it runs.
  const kTitle = document.title;
  const kNoticeSeconds = 3;
  const kLinkNoticeSeconds = 8;

  const notice = document.createElement('div');
  notice.id = 'host-notice';
  notice.setAttribute('role', 'status');
  notice.hidden = true;
  // The page's own look for a passing word: white on near-black, far above 4.5:1.
  Object.assign(notice.style, {
    position: 'fixed', left: '50%', top: '4vh', transform: 'translateX(-50%)',
    maxWidth: '90vw', padding: '10px 22px', borderRadius: '10px', boxSizing: 'border-box',
    background: 'rgba(0, 0, 0, 0.85)', color: '#fff', font: '18px sans-serif',
    textAlign: 'center', overflowWrap: 'anywhere', pointerEvents: 'none', zIndex: '10',
  });
  document.body.appendChild(notice);
  let noticeTimer = 0;
  hs.notices = [];

  // A line, and a link the player can follow or copy by hand when the page could not do it.
  function showNotice(text, link) {
    hs.notices.push(link ? `${text} ${link}` : text);
    notice.textContent = text;
    notice.style.pointerEvents = link ? 'auto' : 'none';
    if (link) {
      const anchor = document.createElement('a');
      anchor.href = link;
      anchor.target = '_blank';
      anchor.rel = 'noopener';
      anchor.textContent = link;
      anchor.style.color = '#9fe8e1';
      notice.append(' ', anchor);
    }
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { notice.hidden = true; }, (link ? kLinkNoticeSeconds : kNoticeSeconds) * 1000);
  }

  function absolute(url) {
    try {
      return new URL(url || '', document.baseURI).href;
    } catch {
      return location.href;
    }
  }

  function openTab(url) {
    const address = absolute(url);
    const tab = window.open(address, '_blank');
    if (tab) {
      tab.opener = null;
    } else {
      showNotice('The browser kept the page from opening. Open it here:', address);
    }
  }

  // The clipboard's modern call where the page may use it, else the older copy command.
  async function copy(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      try {
        await navigator.clipboard.writeText(text);
        return true;
      } catch {
        // refused: the older way may still be allowed
      }
    }
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    Object.assign(area.style, {position: 'fixed', top: '-100px', opacity: '0'});
    document.body.appendChild(area);
    area.select();
    let copied = false;
    try {
      copied = document.execCommand('copy');
    } catch {
      copied = false;
    }
    area.remove();
    return copied;
  }

  async function copyLink(text, url) {
    if (await copy(text ? `${text} ${url}` : url)) {
      showNotice('Link copied to the clipboard');
    } else {
      showNotice('Share this link:', url);
    }
  }

  let holds = 0;
  function holdGame(held) {
    holds = Math.max(0, holds + (held ? 1 : -1));
    if (Module._hs_web_cover) {
      Module._hs_web_cover(holds > 0 ? 1 : 0);
    }
    hs.silence('held', holds > 0);
  }

  let preloadAsked = false;

  window.hsHostServices = {
    share({text, url}) {
      const address = absolute(url);
      if (typeof navigator.share === 'function') {
        navigator.share({title: kTitle, text, url: address}).catch((error) => {
          if (error && error.name !== 'AbortError') {
            copyLink(text, address);
          }
        });
        return;
      }
      copyLink(text, address);
    },

    openStore({url}) {
      openTab(url);
    },

    openPrivacyPolicy({url}) {
      openTab(url);
    },

    showAd({kind}) {
      if (typeof window.adBreak !== 'function') {
        return;
      }
      // Every way a break can end lets the game go on, once.
      let held = false;
      const release = () => {
        if (held) {
          held = false;
          holdGame(false);
        }
      };
      try {
        window.adBreak({
          type: 'next',
          name: `hidden-spots-${kind}`,
          beforeAd() {
            if (!held) {
              held = true;
              holdGame(true);
            }
          },
          afterAd: release,
          adBreakDone: release,
        });
      } catch (error) {
        console.warn(`host services: the ad break failed: ${error}`);
        release();
      }
    },

    loadAd() {
      if (preloadAsked || typeof window.adConfig !== 'function') {
        return;
      }
      preloadAsked = true;
      try {
        window.adConfig({preloadAdBreaks: 'on', sound: 'on'});
      } catch (error) {
        console.warn(`host services: the ad configuration failed: ${error}`);
      }
    },

    holdGame,
  };
})();
