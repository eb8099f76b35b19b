/*
 * Connects the game's requests for files to the page's Module.hsAssets, which does the
 * downloading. start() hands over the lists and the retry rules; after that a file is either
 * waited for in fetch() or asked for with prefetch(). A prefetch that must wait leaves its
 * callback in waiting_ under the request's number, and poll() later asks the page how it stands
 * and runs the callback. cancel() drops the callback, so it never runs.
 */
#include "engine/hosts/web/WebAssetFetcher.h"

#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/DownloadRules.h"
#include "engine/services/Log.h"

// The rules go to the page as JSON text.
EM_JS(void, hs_assets_start,
      (const char* dir, const char* base, const char* levelList, const char* laterList,
       const char* groupList, const char* rules),
      {
          Module.hsAssets.start(UTF8ToString(dir), UTF8ToString(base), UTF8ToString(levelList),
                                UTF8ToString(laterList), UTF8ToString(groupList),
                                JSON.parse(UTF8ToString(rules)));
      });

EM_JS(void, hs_assets_fetch_later, (), { Module.hsAssets.fetchLater(); });

// The await suspends the C++ stack through Asyncify while the browser goes on running, so page
// events can arrive before this returns.
EM_ASYNC_JS(int, hs_assets_get, (const char* name),
            { return (await Module.hsAssets.getHeld(UTF8ToString(name))) ? 1 : 0; });

EM_JS(int, hs_assets_listed, (const char* name),
      { return Module.hsAssets.listed(UTF8ToString(name)) ? 1 : 0; });

// The names arrive as one text, a name a line. 0 when every file is there already.
EM_JS(int, hs_assets_request, (const char* group, const char* names, int deadline), {
    const text = UTF8ToString(names);
    return Module.hsAssets.request(UTF8ToString(group), text.length ? text.split("\n") : [],
                                   deadline != 0);
});

EM_JS(int, hs_assets_state, (int id), { return Module.hsAssets.state(id); });

EM_JS(void, hs_assets_cancel, (int id), { Module.hsAssets.cancel(id); });

// Returns a double because a byte total could outgrow an int. Before any fetch is recorded, both
// answers are 0.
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
    nlohmann::json rules{{"tries", DownloadRules::kTries},
                         {"deadlineMs", DownloadRules::kDeadline * 1000},
                         {"signDelayMs", double(DownloadRules::kSignDelay) * 1000},
                         {"backgroundFetches", DownloadRules::kBackgroundFetches}};
    // The first push_back turns the null made by operator[] into an array; a wait of 0.5 seconds
    // would go in as 500.
    for (const double seconds : DownloadRules::kBackoff) {
        rules["backoffMs"].push_back(seconds * 1000);
    }
    hs_assets_start(assetDir_.c_str(), baseUrl_.c_str(), levelList.c_str(), laterList.c_str(),
                    groupList.c_str(), rules.dump().c_str());
}

void WebAssetFetcher::fetchLater() {
    hs_assets_fetch_later();
}

bool WebAssetFetcher::fetch(const std::string& name) {
    // An unlisted name fails at once, without holding the game.
    if (!isListed(name)) {
        return false;
    }
    Log::warning("'%s' was opened before it came: the game is held until it does", name.c_str());
    return hs_assets_get(name.c_str()) != 0;
}

AssetPrefetcher::Request WebAssetFetcher::prefetch(const Files& files, Wait wait, Done done) {
    std::string names;
    // Newlines go only between names: "a" and "b" give "a\nb", as a trailing one would be split
    // into an extra empty name.
    for (const auto& name : files.names) {
        names += names.empty() ? name : "\n" + name;
    }
    const auto request = Request(
        hs_assets_request(files.group.c_str(), names.c_str(), wait == Wait::UpToDeadline ? 1 : 0));
    // Nothing to wait for: the callback runs before prefetch returns, and 0 never enters waiting_,
    // so cancelling it does nothing.
    if (request == 0) {
        if (done) {
            done(true);
        }
        return 0;
    }
    waiting_[request] = std::move(done);
    return request;
}

void WebAssetFetcher::cancel(Request request) {
    // The page is told only about requests still waiting; one that has ended or was cancelled
    // before is ignored.
    if (waiting_.erase(request) != 0) {
        hs_assets_cancel(int(request));
    }
}

void WebAssetFetcher::poll() {
    std::vector<std::pair<Request, bool>> ended;
    for (const auto& entry : waiting_) {
        // 0 means still under way, a positive state that every file came, a negative one that the
        // request ended without some.
        const int state = hs_assets_state(int(entry.first));
        if (state != 0) {
            ended.emplace_back(entry.first, state > 0);
        }
    }
    // A callback may start or cancel other requests.
    for (const auto& [request, allThere] : ended) {
        // Looked up again because an earlier callback in this round may have cancelled it: if 3
        // and 4 both ended and 3's callback cancels 4, 4 is skipped.
        const auto it = waiting_.find(request);
        if (it == waiting_.end()) {
            continue;
        }
        // Taken out of the map before the call, so the callback can change waiting_ without
        // destroying itself while it runs.
        Done done = std::move(it->second);
        waiting_.erase(it);
        if (!allThere) {
            Log::warning("prefetch %llu: not every file came",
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
