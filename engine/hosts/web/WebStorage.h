#pragma once

#include <string>

namespace engine {

// The player's files in the browser: a folder kept in IndexedDB. It is loaded before the game
// reads it; after that each fsync of a file in it (SQLite syncs at every commit) writes the
// folder back and waits for IndexedDB, so a set is kept once it returns, across reloads and
// closed tabs. The page sees the folder's state in Module.hsStorage.
class WebStorage {
  public:
    // Mounts IndexedDB at dir and loads what it holds, waiting for it while the page runs on.
    // False, logged, when the browser keeps no IndexedDB (a private window may not): the folder
    // then lives only as long as the page.
    static bool mount(const std::string& dir);
};

}  // namespace engine
