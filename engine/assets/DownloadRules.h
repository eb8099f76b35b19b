#pragma once

#include <array>

namespace engine {

// The rules of every download of assets over a network, in one place. The game's waits read them
// here; the web page's downloads (web/asset-fetch.js and web/file-downloads.js) are handed them
// when they start. Which files a request covers and when a download is abandoned are part of the
// prefetcher's contract (AssetPrefetcher).
struct DownloadRules {
    // A file that fails is tried this many times in all, waiting kBackoff[i] seconds before try
    // i + 2; after the last it counts as not there.
    static constexpr int kTries = 3;
    static constexpr std::array<double, kTries - 1> kBackoff{0.5, 1.5};
    // A request that someone is held waiting on (a stage's files) fails once it has lasted this
    // many seconds; one in the background has no deadline.
    static constexpr double kDeadline = 15;
    // A wait shows its sign only once it has lasted this many seconds, so a short one passes
    // unseen.
    static constexpr float kSignDelay = 0.3f;
    // A wait with no deadline (a screen's files, a thumbnail) whose request failed asks again
    // after this many seconds, for as long as it stands.
    static constexpr float kAskAgain = 2.0f;
    // How many of the later screens' files come at once in the background.
    static constexpr int kBackgroundFetches = 4;
};

}  // namespace engine
