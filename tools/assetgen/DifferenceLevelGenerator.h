#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/ObjectLibrary.h"

namespace assetgen {

enum class Change { Missing, Recoloured, Resized, Moved, Flipped };

// One difference: what each half shows at the spot (nothing, when the element is missing).
struct DifferenceSpot {
    int x = 0;  // data point: 0..1023 across both halves
    int y = 0;  // down from the top
    Change change = Change::Missing;
    std::optional<PlacedObject> left;  // in half coordinates
    std::optional<PlacedObject> right;
};

struct DifferenceLevelLayout {
    uint32_t seed = 0;
    int level = 0;
    int chapter = 0;
    int slot = 0;
    std::vector<PlacedObject> scenery;  // the same in both halves, in drawing order
    std::vector<DifferenceSpot> spots;
};

// Makes the difference stage of a level: "diffBg<level>.jpg", two 512-pixel halves of one
// scene that differ only inside a small box around each of ten points, and
// "diffPoint<level>.plist" with those points.
class DifferenceLevelGenerator {
  public:
    static constexpr int kHalfWidth = 512;
    static constexpr int kHeight = 768;
    static constexpr int kSpotCount = 10;
    // Every change stays inside this square around its point, well within a hit area.
    static constexpr int kChangeBox = 48;
    // The hit area the stage puts around a point; spots keep their areas apart.
    static constexpr int kHitArea = 64;
    // Where points may lie in a half: clear of the divider, the outer edges, the frame band at
    // the top and the HUD band at the bottom.
    static constexpr PixelRect kSpotArea{64, 130, 384, 420};

    static DifferenceLevelLayout layout(uint32_t seed, int level);
    // Both halves, 512 x 768 each, as they are before JPEG encoding.
    static void renderHalves(const DifferenceLevelLayout& layout, Canvas& left, Canvas& right);
    static bool write(const std::string& outDir, uint32_t seed, int level);
};

}  // namespace assetgen
