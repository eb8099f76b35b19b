#pragma once

#include <functional>
#include <vector>

#include "tools/levelkit/Box.h"
#include "tools/levelkit/Raster.h"

namespace levelkit {

// Where the two halves of a difference picture differ, pixel by pixel, in lightness: what a
// player compares, with or without telling hues apart. JPEG leaves differences of up to about
// 25 levels at sharp edges where both halves agree; a change a player is meant to find moves
// lightness by far more.
class HalfDifference {
  public:
    // Lightness levels (0 to 255) above which a pixel has clearly changed.
    static constexpr int kChanged = 40;

    struct Region {
        Box box;  // in half coordinates, 0 to 512 across
        int pixels = 0;
    };

    // The halves of a two-half picture, or two separate pictures of the same size.
    explicit HalfDifference(const Raster& picture);
    HalfDifference(const Raster& left, const Raster& right);

    int width() const { return width_; }
    int height() const { return height_; }
    int at(int x, int y) const { return delta_[size_t(y) * size_t(width_) + size_t(x)]; }
    bool changed(int x, int y) const { return at(x, y) > kChanged; }
    // Clearly changed pixels inside `box` (half coordinates).
    int changedIn(const Box& box) const;

    // A change fewer clearly changed pixels than this is JPEG's speck, not the artist's.
    static constexpr int kSpeck = 6;

    // The changes as a player sees them, each in one piece: changed pixels up to 3 points apart
    // are one change, and changes up to 24 points apart join while together they still fit an
    // area of areaWidth x areaHeight (an object moved by less than its size shows only its two
    // ends changed). Specks are left out, and so are the pixels for which `ignore` holds.
    std::vector<Region> changes(double areaWidth, double areaHeight,
                                const std::function<bool(int, int)>& ignore = nullptr) const;

  private:
    // The clearly changed pixels in groups, pixels up to `joinGap` apart together.
    std::vector<Region> regions(int joinGap, const std::function<bool(int, int)>& ignore) const;
    void compare(const Raster& left, int leftX, const Raster& right, int rightX);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> delta_;
};

}  // namespace levelkit
