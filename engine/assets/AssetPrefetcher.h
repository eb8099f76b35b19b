#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Brings named assets within reach before a screen is built from them, for hosts whose assets
// arrive over a network: a screen asks for its files, waits, and is built only once they are all
// there. Where the files are on disk (desktop, headless) every request succeeds at once.
class AssetPrefetcher {
  public:
    // 0 stands for no request.
    using Request = uint64_t;
    using Done = std::function<void(bool allThere)>;

    virtual ~AssetPrefetcher() = default;

    static AssetPrefetcher& getInstance();
    // The host's implementation; null brings back the one that succeeds at once.
    static void setInstance(std::unique_ptr<AssetPrefetcher> prefetcher);

    // Starts bringing `names`; `done` runs once on the main thread, true when every file is there
    // and false when one could not be had in time. It may run before prefetch returns, and then
    // the result is 0.
    virtual Request prefetch(const std::vector<std::string>& names, Done done);
    // As prefetch, for files a screen shows once they come (pictures it fills in while it runs):
    // only `names` are brought, and no deadline ends the wait. By default the same as prefetch.
    virtual Request prefetchShown(const std::vector<std::string>& names, Done done);
    // Starts bringing the files of a group the host's build named (what one screen opens); the
    // name means nothing here. No deadline ends the wait: a file that could not be had ends it
    // false. `done` runs before the call returns, which is then 0, when every file is there
    // already; a group the host does not know has nothing to bring. By default done at once.
    virtual Request prefetchGroup(const std::string& group, Done done);
    // Drops a request: its callback never runs. Unknown and finished requests are ignored.
    virtual void cancel(Request request);
};

}  // namespace engine
