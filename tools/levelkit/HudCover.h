#pragma once

#include <string>
#include <vector>

#include "tools/levelkit/Box.h"
#include "tools/levelkit/Raster.h"

namespace levelkit {

// Where one stage's HUD covers the window at one frame shape: its buttons and labels as
// rectangles (a button takes the taps on all of it), its plain pictures by their opaque pixels.
class HudCover {
  public:
    struct Element {
        std::string name;  // the node's name in the game's state dump
        Box box;           // in window points, y down
        bool solid = true;
        Raster image;  // when not solid: the picture whose opaque pixels cover, over `box`
    };

    HudCover();
    void add(Element element);

    const std::vector<Element>& elements() const { return elements_; }
    // The element over a window pixel, or nullptr.
    const Element* at(int x, int y) const;
    // How much of `box` (in window points) the HUD covers, 0 to 1, and the first element
    // found over it.
    double coveredShare(const Box& box, const Element** by = nullptr) const;
    // How many of a sprite's opaque pixels the HUD covers, the sprite's top-left at (x, y).
    int coveredPixels(const Raster& sprite, int x, int y, const Element** by = nullptr) const;

  private:
    std::vector<Element> elements_;
    // Per window pixel: 1 + the index of the element on top there, 0 for none.
    std::vector<uint8_t> owner_;
};

}  // namespace levelkit
