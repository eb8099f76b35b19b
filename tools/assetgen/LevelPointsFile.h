#pragma once

#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// The per-level data file both stages read: under "<slot>-1x" and "<slot>-1y" the x and y of
// each target, y measured down from the top of the window.
class LevelPointsFile {
  public:
    static bool write(const std::string& path, int slot,
                      const std::vector<std::pair<int, int>>& points);
};

}  // namespace assetgen
