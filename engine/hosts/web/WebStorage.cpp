#include "engine/hosts/web/WebStorage.h"

#include <emscripten.h>

#include "engine/services/Log.h"

// Emscripten's fsync on an IndexedDB folder writes the folder back (under ASYNCIFY it waits for
// that); the count of write-backs goes into Module.hsStorage for the page, which hears through
// Module.onStorageState once the folder is mounted (or cannot be) and whenever a write-back fails.
EM_ASYNC_JS(int, hs_storage_mount, (const char* dirText), {
    const dir = UTF8ToString(dirText);
    const state = {dir : dir, mounted : false, loaded : 0, written : 0, failed : 0};
    Module.hsStorage = state;
    const tell = function() {
        if (Module.onStorageState) {
            Module.onStorageState(state);
        }
    };
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
    const syncfs = IDBFS.syncfs;
    IDBFS.syncfs = function(mounted, populate, done) {
        syncfs(
            mounted, populate, function(error) {
                if (error) {
                    state.failed++;
                    if (!populate) {
                        tell();
                    }
                } else if (populate) {
                    state.loaded++;
                } else {
                    state.written++;
                }
                done(error);
            });
    };
    const error = await new Promise(function(resolve) { FS.syncfs(true, resolve); });
    if (error) {
        console.warn("hiddenspots: IndexedDB is unavailable (" + error + ")");
        tell();
        return 0;
    }
    state.mounted = true;
    tell();
    return 1;
});

namespace engine {

bool WebStorage::mount(const std::string& dir) {
    if (hs_storage_mount(dir.c_str()) == 0) {
        Log::warning(
            "no IndexedDB in this browser: progress in %s lasts only while the page is "
            "open",
            dir.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
