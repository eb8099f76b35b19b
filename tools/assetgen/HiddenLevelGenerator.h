#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/ObjectLibrary.h"

namespace assetgen {

struct HiddenLevelLayout {
    uint32_t seed = 0;
    int level = 0;
    int chapter = 0;
    int slot = 0;
    // The ten objects to find, in data-file order; x and y are picture pixels, y down.
    std::vector<PlacedObject> targets;
    // The clutter, in drawing order.
    std::vector<PlacedObject> decoys;
};

// Makes the hidden-object stage of a level: the cluttered picture "<chapter>_<slot>.jpg", the
// atlas "<chapter>_<slot>_default.plist" with the objects as they appear in the picture
// ("mainobjN.png") and as list icons ("disobjN.png"), and "<level>_ObjectPoints.plist". The
// selection screens show the picture as "<chapter>_<slot>_thumb.jpg", at the size they show it.
class HiddenLevelGenerator {
  public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    static constexpr int kTargetCount = 10;
    // Where a target's whole image may lie: below the top frame band, above the HUD at the
    // bottom, and far enough inside the clamps of the stage that none of them moves a target.
    static constexpr PixelRect kTargetArea{70, 135, 884, 465};
    // Space kept free between the images of two targets.
    static constexpr int kTargetGap = 14;
    // List icons fill most of a list slot box.
    static constexpr int kIconWidth = 80;
    static constexpr int kIconHeight = 60;
    // The window of the chapter box (bunchBox.png, 440 x 330, less the 100 x 120 its screen
    // leaves round the picture): on the design frame the chapter selection draws the thumbnail
    // texel for pixel, and the level selection's smaller window (126 x 150) only shrinks it.
    static constexpr int kThumbnailWidth = 340;
    static constexpr int kThumbnailHeight = 210;

    static HiddenLevelLayout layout(uint32_t seed, int level);
    static void renderPicture(const HiddenLevelLayout& layout, Canvas& picture);
    // The target on a transparent canvas of its footprint's size.
    static void renderTarget(const PlacedObject& target, Canvas& image);
    static void renderIcon(const PlacedObject& target, Canvas& icon);
    // The picture scaled down to the thumbnail's size, each pixel the average of those it covers.
    static void renderThumbnail(const Canvas& picture, Canvas& thumbnail);
    static bool write(const std::string& outDir, uint32_t seed, int level);
};

}  // namespace assetgen
