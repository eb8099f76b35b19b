#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetPrefetcher.h"

namespace screentest {

// Files over a network the test controls: what is in `held` (a group, or a single name) waits
// until the test ends its request, what is in `refused` fails at once, and everything else is
// there at once.
class HeldPrefetcher : public engine::AssetPrefetcher {
  public:
    struct Asked {
        Request id;
        std::string what;
        Done done;
        bool open = true;
    };

    // Makes a new one the prefetcher the game asks; it lives until the next is set.
    static HeldPrefetcher* install() {
        auto prefetcher = std::make_unique<HeldPrefetcher>();
        HeldPrefetcher* installed = prefetcher.get();
        engine::AssetPrefetcher::setInstance(std::move(prefetcher));
        return installed;
    }

    Request prefetch(const std::vector<std::string>& names, Done done) override {
        return answer(names.size() == 1 ? names[0] : "", std::move(done));
    }
    Request prefetchShown(const std::vector<std::string>& names, Done done) override {
        return prefetch(names, std::move(done));
    }
    Request prefetchGroup(const std::string& group, Done done) override {
        return answer(group, std::move(done));
    }
    void cancel(Request request) override {
        for (auto& asked : asked_) {
            if (asked.id == request) {
                asked.open = false;
            }
        }
    }

    // Ends the open request for what, as the host does at the start of a frame.
    void end(const std::string& what, bool allThere) {
        for (auto& asked : asked_) {
            if (asked.open && asked.what == what) {
                asked.open = false;
                Done done = std::move(asked.done);
                done(allThere);
                return;
            }
        }
    }
    int open(const std::string& what) const {
        int count = 0;
        for (const auto& asked : asked_) {
            count += asked.open && asked.what == what ? 1 : 0;
        }
        return count;
    }
    int asked(const std::string& what) const {
        int count = 0;
        for (const auto& asked : asked_) {
            count += asked.what == what ? 1 : 0;
        }
        return count;
    }

    std::set<std::string> held;
    std::set<std::string> refused;

  private:
    Request answer(const std::string& what, Done done) {
        if (refused.count(what) != 0) {
            done(false);
            return 0;
        }
        if (held.count(what) == 0) {
            done(true);
            return 0;
        }
        asked_.push_back({Request(asked_.size() + 1), what, std::move(done)});
        return asked_.back().id;
    }

    std::vector<Asked> asked_;
};

}  // namespace screentest
