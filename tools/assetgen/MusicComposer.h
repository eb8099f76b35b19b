#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The two music loops: a bright one for the menus and a lighter, curious one under play. Each
// is a whole number of bars whose notes wrap around the loop point, so it repeats seamlessly.
class MusicComposer {
  public:
    static const std::vector<std::string>& loopNames();
    // The samples of one loop; empty for an unknown name.
    static std::vector<float> loop(const std::string& name, uint32_t seed);
};

}  // namespace assetgen
