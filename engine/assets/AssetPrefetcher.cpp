/*
 * Holds the one prefetcher in use and supplies the default, which reports success without looking
 * at the names. By default a request is over before its call returns, so there is no number to
 * hand out and nothing to cancel.
 */
#include "engine/assets/AssetPrefetcher.h"

namespace engine {
namespace {

std::unique_ptr<AssetPrefetcher>& installed() {
    static std::unique_ptr<AssetPrefetcher> prefetcher = std::make_unique<AssetPrefetcher>();
    return prefetcher;
}

}  // namespace

AssetPrefetcher& AssetPrefetcher::getInstance() {
    return *installed();
}

void AssetPrefetcher::setInstance(std::unique_ptr<AssetPrefetcher> prefetcher) {
    // The previous prefetcher is destroyed here, so references obtained from getInstance before
    // this call must not be kept.
    installed() = prefetcher ? std::move(prefetcher) : std::make_unique<AssetPrefetcher>();
}

AssetPrefetcher::Request AssetPrefetcher::prefetch(const std::vector<std::string>&, Done done) {
    if (done) {
        done(true);
    }
    return 0;
}

AssetPrefetcher::Request AssetPrefetcher::prefetchShown(const std::vector<std::string>& names,
                                                        Done done) {
    return prefetch(names, std::move(done));
}

AssetPrefetcher::Request AssetPrefetcher::prefetchGroup(const std::string&, Done done) {
    // prefetch is virtual, so a host that overrides it alone also receives groups, but with an
    // empty list.
    return prefetch({}, std::move(done));
}

void AssetPrefetcher::cancel(Request) {}

}  // namespace engine
