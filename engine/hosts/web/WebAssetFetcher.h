#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetPrefetcher.h"

namespace engine {

// Brings to the page the assets its first download leaves out: each level's files, and the other
// screens' files, which come in the background from the first frame on. The page's scripts do the
// fetching (web/asset-fetch.js: what a request covers and its deadline; web/file-downloads.js:
// the downloads, their tries and their sharing), with the numbers of DownloadRules. Files asked
// for by a prefetch arrive while the game goes on drawing; a file the game opens before it came
// (the missing-file handler, a last resort that the screens' groups leave to files no list
// places) is waited for, the frame held meanwhile, and logged. A file that failed is fetched
// afresh the next time it is asked for.
class WebAssetFetcher : public AssetPrefetcher {
  public:
    // Files go into assetDir; name N is fetched from baseUrl + N.
    WebAssetFetcher(std::string assetDir, std::string baseUrl);

    // Reads the list of level files (a line "level name name ..." each, as the asset generator
    // writes it), the list of the others in the order screens first need them (a name a line) and
    // the groups (a line "group name name ..." each). A list that cannot be read is logged and
    // counts as empty.
    void start(const std::string& levelList, const std::string& laterList,
               const std::string& groupList);
    // Starts bringing the second list's files in the background; once the first screen is up,
    // so that they do not hold it back.
    void fetchLater();
    // Waits for a listed name and returns whether it arrived; a failure is logged with the name.
    bool fetch(const std::string& name);

    Request prefetch(const Files& files, Wait wait, Done done) override;
    void cancel(Request request) override;
    // Runs the callbacks of the prefetches that have ended; once a frame.
    void poll();

    bool isListed(const std::string& name) const;
    size_t fetchedFiles() const;
    uint64_t fetchedBytes() const;

  private:
    std::string assetDir_;
    std::string baseUrl_;
    std::map<Request, Done> waiting_;
};

}  // namespace engine
