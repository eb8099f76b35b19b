#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Rng.h"

namespace assetgen {

// One image of the menus or overlays: its file name (".jpg" is written as JPEG, anything else
// as PNG with alpha), its size in design points, and how to draw it.
struct ArtPiece {
    std::string name;
    int width = 0;
    int height = 0;
    std::function<void(Canvas&, Rng&)> draw;
};

class MenuArtGenerator {
  public:
    // The screens' art, then the stages' art.
    static std::vector<ArtPiece> pieces();
    // Draws one piece with its own random stream and writes it into outDir.
    static bool render(const ArtPiece& piece, const std::string& outDir, uint32_t seed);
};

}  // namespace assetgen
