#pragma once

#include <vector>

#include "tools/assetgen/MenuArtGenerator.h"

namespace assetgen {

// The web page's app icons, "app-icon-192.png" and "app-icon-512.png": the splash's medallion
// (a teal disc with the white magnifier on a sunburst) filling a square, with everything that
// matters inside the middle 80 %, so that a launcher may cut it to a circle or a rounded square.
// They are not game assets: the web build puts them beside the page.
class AppIconArt {
  public:
    static constexpr int kSizes[] = {192, 512};
    static std::vector<ArtPiece> pieces();
};

}  // namespace assetgen
