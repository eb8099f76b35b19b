// Opens the player's store in IndexedDB while the game's code is still on its way, so that the
// game's own opening of it (engine/hosts/web/WebStorage) finds the database ready. The name is
// the folder the game mounts its store on.
setTimeout(() => {
  if (typeof IDBFS !== 'undefined' && typeof indexedDB !== 'undefined') {
    IDBFS.getDB('/persist', () => {});
  }
}, 0);
