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
//
// A request covers exactly the files it names: those of `group` (a group the host's build named:
// what one screen opens; the name means nothing here, and a group the host does not know has
// none) and `names`. Requests share downloads: a file two requests want comes once, and dropping
// one request (cancel, or its deadline) abandons a download only when no other request still
// wants that file. How often a file is tried and how long a deadline lasts: DownloadRules.
class AssetPrefetcher {
  public:
    // 0 stands for no request.
    using Request = uint64_t;
    using Done = std::function<void(bool allThere)>;

    struct Files {
        std::string group;
        std::vector<std::string> names;
    };

    // How long a request may take.
    enum class Wait {
        // Someone is held until the files come (a stage about to be built): the request fails
        // once DownloadRules::kDeadline has passed.
        UpToDeadline,
        // Nobody is held (a picture filled in when it comes, the next stage's files while this
        // one plays, a screen whose wait the player can give up): it ends when every file has
        // come or one has failed all its tries.
        AsLongAsItTakes,
    };

    virtual ~AssetPrefetcher() = default;

    static AssetPrefetcher& getInstance();
    // The host's implementation; null brings back the one that succeeds at once.
    static void setInstance(std::unique_ptr<AssetPrefetcher> prefetcher);

    // Starts bringing `files`; `done` (which may be empty) runs once on the main thread, true when
    // every file is there and false when one could not be had. When every file is there already,
    // `done` runs before prefetch returns, and the result is 0. By default done at once.
    virtual Request prefetch(const Files& files, Wait wait, Done done);
    // Drops a request: its callback never runs. Unknown and finished requests are ignored.
    virtual void cancel(Request request);
};

}  // namespace engine
