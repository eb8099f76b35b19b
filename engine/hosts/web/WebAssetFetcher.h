#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace engine {

// Brings assets to the page when the game first asks for them. The page downloads the assets
// every screen needs before the game starts; the others (each level's pictures, atlas and data)
// are listed, and each is fetched from beside the page into the asset folder the first time a
// stage loads it, the game waiting for it meanwhile.
class WebAssetFetcher {
  public:
    // Files go into assetDir; name N is fetched from baseUrl + N.
    WebAssetFetcher(std::string assetDir, std::string baseUrl);

    // Reads the fetchable names, one per line. False, logged, when the list cannot be read.
    bool loadList(const std::string& listPath);
    // Fetches a listed name and returns whether it arrived; a failure is logged with the name and
    // the name is dropped from the list, so the game's placeholder stands for it from then on.
    bool fetch(const std::string& name);

    bool isListed(const std::string& name) const { return listed_.count(name) != 0; }
    size_t fetchedFiles() const { return fetchedFiles_; }
    uint64_t fetchedBytes() const { return fetchedBytes_; }

  private:
    std::string assetDir_;
    std::string baseUrl_;
    std::set<std::string> listed_;
    size_t fetchedFiles_ = 0;
    uint64_t fetchedBytes_ = 0;
};

}  // namespace engine
