/*
 * Holds the one prefetcher shared by the whole program, and the default behaviour: a request
 * reports success before prefetch returns, so there is never one left to cancel.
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
    // Destroys the previous prefetcher, so references from getInstance must not be kept across
    // this call.
    installed() = prefetcher ? std::move(prefetcher) : std::make_unique<AssetPrefetcher>();
}

AssetPrefetcher::Request AssetPrefetcher::prefetch(const Files&, Wait, Done done) {
    if (done) {
        done(true);
    }
    return 0;
}

void AssetPrefetcher::cancel(Request) {}

}  // namespace engine
