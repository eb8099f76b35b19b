/*
 * Paints the HUD's elements into a map of the window with one byte per pixel, then answers
 * questions of cover from that map. Adding an element writes its 1-based number over the pixels it
 * hides, so elements must be added in drawing order, back to front. The share and the pixel count
 * both go through the single-pixel lookup, which treats places outside the window as uncovered.
 */
#include "tools/levelkit/HudCover.h"

namespace levelkit {
namespace {

constexpr int kWidth = int(kWindowWidth);
constexpr int kHeight = int(kWindowHeight);
// A pixel this opaque or more hides what is under it.
constexpr uint8_t kOpaque = 128;

}  // namespace

HudCover::HudCover() : owner_(size_t(kWidth) * kHeight, 0) {}

void HudCover::add(Element element) {
    // An element's number has to fit a byte and 0 means no element, so 255 are kept and later ones
    // are dropped.
    if (elements_.size() >= 255) {
        return;
    }
    elements_.push_back(std::move(element));
    const Element& e = elements_.back();
    const auto id = uint8_t(elements_.size());
    // Rounding outwards takes in each pixel the box touches, and the clamps keep the writes inside
    // the map. A box from 10.6 to 12.4 tries columns 10 to 12, and the centre test keeps only 11.
    const int x0 = std::max(0, int(std::floor(e.box.x))),
              y0 = std::max(0, int(std::floor(e.box.y)));
    const int x1 = std::min(kWidth, int(std::ceil(e.box.right())));
    const int y1 = std::min(kHeight, int(std::ceil(e.box.bottom())));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Pixel centres decide, as the renderer's do.
            const double u = (x + 0.5 - e.box.x) / e.box.width;
            const double v = (y + 0.5 - e.box.y) / e.box.height;
            if (u < 0 || u >= 1 || v < 0 || v >= 1) {
                continue;
            }
            if (!e.solid) {
                const int ix = std::min(e.image.width() - 1, int(u * e.image.width()));
                const int iy = std::min(e.image.height() - 1, int(v * e.image.height()));
                if (e.image.alpha(ix, iy) < kOpaque) {
                    continue;
                }
            }
            // Later elements draw on top.
            owner_[size_t(y) * kWidth + size_t(x)] = id;
        }
    }
}

const HudCover::Element* HudCover::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
        return nullptr;
    }
    const uint8_t id = owner_[size_t(y) * kWidth + size_t(x)];
    return id ? &elements_[id - 1] : nullptr;
}

// Pixels outside the window count towards the whole but never as covered. A box spanning no pixels
// gives 0, and `by` is left untouched when nothing covers.
double HudCover::coveredShare(const Box& box, const Element** by) const {
    const int x0 = int(std::floor(box.x)), y0 = int(std::floor(box.y));
    const int x1 = int(std::ceil(box.right())), y1 = int(std::ceil(box.bottom()));
    int covered = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++all;
            if (const Element* e = at(x, y)) {
                if (by && !covered) {
                    *by = e;
                }
                ++covered;
            }
        }
    }
    return all ? double(covered) / all : 0;
}

int HudCover::coveredPixels(const Raster& sprite, int x, int y, const Element** by) const {
    int covered = 0;
    for (int sy = 0; sy < sprite.height(); ++sy) {
        for (int sx = 0; sx < sprite.width(); ++sx) {
            if (sprite.alpha(sx, sy) < kOpaque) {
                continue;
            }
            if (const Element* e = at(x + sx, y + sy)) {
                if (by && !covered) {
                    *by = e;
                }
                ++covered;
            }
        }
    }
    return covered;
}

}  // namespace levelkit
