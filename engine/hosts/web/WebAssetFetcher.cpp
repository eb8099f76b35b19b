/*
 * Passes asset requests to the page's JavaScript and brings the results back to C++ callbacks. A
 * prefetch gets an id from the page and its callback is kept under that id; poll() later asks the
 * page for each id's state and runs the callbacks of those that ended. fetch() is the blocking
 * way, for a file that is needed at once.
 */
#include "engine/hosts/web/WebAssetFetcher.h"

#include <emscripten.h>

#include <string>

#include "engine/services/Log.h"

EM_JS(void, hs_assets_start,
      (const char* dir, const char* base, const char* levelList, const char* laterList,
       const char* groupList),
      {
          Module.hsAssets.start(UTF8ToString(dir), UTF8ToString(base), UTF8ToString(levelList),
                                UTF8ToString(laterList), UTF8ToString(groupList));
      });

EM_JS(void, hs_assets_fetch_later, (), { Module.hsAssets.fetchLater(); });

// Suspends the C++ stack until the page's promise settles, so the caller sees an ordinary blocking
// call.
EM_ASYNC_JS(int, hs_assets_get, (const char* name),
            { return (await Module.hsAssets.getHeld(UTF8ToString(name))) ? 1 : 0; });

EM_JS(int, hs_assets_listed, (const char* name),
      { return Module.hsAssets.listed(UTF8ToString(name)) ? 1 : 0; });

// The names arrive as one text, a name a line.
EM_JS(int, hs_assets_request, (const char* names, int background, int namesOnly), {
    const text = UTF8ToString(names);
    return Module.hsAssets.request(text.length ? text.split("\n") : [], background != 0,
                                   namesOnly != 0);
});

// 0 when every file of the group is there already (or the group is unknown), else a request id.
EM_JS(int, hs_assets_request_group, (const char* group),
      { return Module.hsAssets.requestGroup(UTF8ToString(group)); });

// As poll() reads it: 0 while the request is running, positive when every file came, negative when
// it ended without some.
EM_JS(int, hs_assets_state, (int id), { return Module.hsAssets.state(id); });

EM_JS(void, hs_assets_cancel, (int id), { Module.hsAssets.cancel(id); });

// Returns a double so that a byte total beyond the range of a 32-bit int still comes through
// whole.
EM_JS(double, hs_assets_fetched, (int bytes), {
    const fetches = Module.hsFetches || [];
    return bytes ? fetches.reduce(
                       function(sum, f) { return sum + f.bytes; }, 0)
                 : fetches.length;
});

namespace engine {

WebAssetFetcher::WebAssetFetcher(std::string assetDir, std::string baseUrl)
    : assetDir_(std::move(assetDir)), baseUrl_(std::move(baseUrl)) {}

void WebAssetFetcher::start(const std::string& levelList, const std::string& laterList,
                            const std::string& groupList) {
    hs_assets_start(assetDir_.c_str(), baseUrl_.c_str(), levelList.c_str(), laterList.c_str(),
                    groupList.c_str());
}

void WebAssetFetcher::fetchLater() {
    hs_assets_fetch_later();
}

bool WebAssetFetcher::fetch(const std::string& name) {
    // Names outside the lists fail at once, without the warning or the wait.
    if (!isListed(name)) {
        return false;
    }
    Log::warning("'%s' was opened before it came: the game is held until it does", name.c_str());
    return hs_assets_get(name.c_str()) != 0;
}

AssetPrefetcher::Request WebAssetFetcher::prefetch(const std::vector<std::string>& names,
                                                   Done done) {
    // Nobody waits for a request without a callback: it may take as long as it needs.
    const bool background = !done;
    return ask(names, std::move(done), background, false);
}

// Goes in the background even when there is a callback, unlike prefetch().
AssetPrefetcher::Request WebAssetFetcher::prefetchShown(const std::vector<std::string>& names,
                                                        Done done) {
    return ask(names, std::move(done), true, true);
}

// When the page answers 0 there is nothing to wait for: the callback runs with true before this
// returns, so the caller has no id yet at that point. The 0 it then gets is never stored here, and
// cancelling it does nothing.
AssetPrefetcher::Request WebAssetFetcher::prefetchGroup(const std::string& group, Done done) {
    const auto request = Request(hs_assets_request_group(group.c_str()));
    if (request == 0) {
        if (done) {
            done(true);
        }
        return 0;
    }
    waiting_[request] = std::move(done);
    return request;
}

AssetPrefetcher::Request WebAssetFetcher::ask(const std::vector<std::string>& names, Done done,
                                              bool background, bool namesOnly) {
    std::string text;
    for (const auto& name : names) {
        // Names are joined by line feeds with none at the end: "a" and "b" give "a\nb", which the
        // page splits again.
        text += text.empty() ? name : "\n" + name;
    }
    const auto request =
        Request(hs_assets_request(text.c_str(), background ? 1 : 0, namesOnly ? 1 : 0));
    // An empty callback is stored too, so that the request can still be cancelled and poll() still
    // notices its end.
    waiting_[request] = std::move(done);
    return request;
}

void WebAssetFetcher::cancel(Request request) {
    // Only a request still waiting is cancelled on the page; an ended or unknown id is ignored.
    // The callback is dropped without being called.
    if (waiting_.erase(request) != 0) {
        hs_assets_cancel(int(request));
    }
}

// Works in two passes, first collecting the ended requests and then running their callbacks,
// because a callback that changed the map during the first loop could invalidate its iterator.
void WebAssetFetcher::poll() {
    std::vector<std::pair<Request, bool>> ended;
    for (const auto& entry : waiting_) {
        const int state = hs_assets_state(int(entry.first));
        if (state != 0) {
            ended.emplace_back(entry.first, state > 0);
        }
    }
    // A callback may start or cancel other requests.
    for (const auto& [request, allThere] : ended) {
        const auto it = waiting_.find(request);
        // An earlier callback in this same pass may have cancelled this request.
        if (it == waiting_.end()) {
            continue;
        }
        // The callback is taken out and its entry erased before it runs, so it can start or cancel
        // requests without touching the entry it came from.
        Done done = std::move(it->second);
        waiting_.erase(it);
        if (!allThere) {
            Log::warning("prefetch %llu: not every file came; the screen waiting for it stays",
                         static_cast<unsigned long long>(request));
        }
        if (done) {
            done(allThere);
        }
    }
}

bool WebAssetFetcher::isListed(const std::string& name) const {
    return hs_assets_listed(name.c_str()) != 0;
}

size_t WebAssetFetcher::fetchedFiles() const {
    return size_t(hs_assets_fetched(0));
}

uint64_t WebAssetFetcher::fetchedBytes() const {
    return uint64_t(hs_assets_fetched(1));
}

}  // namespace engine
