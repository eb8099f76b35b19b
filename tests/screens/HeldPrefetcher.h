#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetPrefetcher.h"

namespace screentest {

// Files over a network the test controls: a request that covers something in `held` (its group,
// or one of its names) waits until the test ends it, one that covers something in `refused`
// fails at once, and every other is there at once. Every request is kept, with what it covered.
class HeldPrefetcher : public engine::AssetPrefetcher {
  public:
    struct Asked {
        Request id;
        Files files;
        Wait wait;
        Done done;
        bool open = true;

        bool covers(const std::string& what) const {
            return files.group == what ||
                   std::find(files.names.begin(), files.names.end(), what) != files.names.end();
        }
    };

    // Makes a new one the prefetcher the game asks; it lives until the next is set.
    static HeldPrefetcher* install() {
        auto prefetcher = std::make_unique<HeldPrefetcher>();
        HeldPrefetcher* installed = prefetcher.get();
        engine::AssetPrefetcher::setInstance(std::move(prefetcher));
        return installed;
    }

    Request prefetch(const Files& files, Wait wait, Done done) override {
        asked_.push_back({Request(asked_.size() + 1), files, wait, nullptr, false});
        const auto any = [&](const std::set<std::string>& set) {
            return std::any_of(set.begin(), set.end(),
                               [&](const std::string& what) { return asked_.back().covers(what); });
        };
        const bool refuse = any(refused);
        if (refuse || !any(held)) {
            if (done) {
                done(!refuse);
            }
            return 0;
        }
        asked_.back().done = std::move(done);
        asked_.back().open = true;
        return asked_.back().id;
    }
    void cancel(Request request) override {
        for (auto& asked : asked_) {
            if (asked.id == request) {
                asked.open = false;
            }
        }
    }

    // Ends the open request that covers what, as the host does at the start of a frame.
    void end(const std::string& what, bool allThere) {
        for (auto& asked : asked_) {
            if (asked.open && asked.covers(what)) {
                asked.open = false;
                Done done = std::move(asked.done);
                if (done) {
                    done(allThere);
                }
                return;
            }
        }
    }
    int open(const std::string& what) const {
        return int(std::count_if(asked_.begin(), asked_.end(), [&](const Asked& asked) {
            return asked.open && asked.covers(what);
        }));
    }
    int asked(const std::string& what) const {
        return int(std::count_if(asked_.begin(), asked_.end(),
                                 [&](const Asked& asked) { return asked.covers(what); }));
    }
    // The requests made so far, in order.
    const std::vector<Asked>& requests() const { return asked_; }

    std::set<std::string> held;
    std::set<std::string> refused;

  private:
    std::vector<Asked> asked_;
};

}  // namespace screentest
