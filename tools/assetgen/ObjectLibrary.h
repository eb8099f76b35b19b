#pragma once

#include <string_view>

#include <cairo.h>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// An axis-aligned rectangle of whole pixels, top-left origin.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    // True when the two rectangles come closer than `gap` pixels to each other.
    bool near(const PixelRect& o, int gap) const {
        return x - gap < o.right() && o.x - gap < right() && y - gap < o.bottom() &&
               o.y - gap < bottom();
    }
    bool contains(const PixelRect& o) const {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
};

// How one object is drawn: its colours, outline and pose.
struct ObjectStyle {
    Rgb fill{0.8, 0.6, 0.3};
    Rgb ink{0.2, 0.15, 0.1};
    double outlineWidth = 2.0;  // in pixels, whatever the object's size
    double rotation = 0.0;      // radians, clockwise
    bool mirrored = false;
};

// One object of a picture, centred on a whole pixel so that a sprite cut around it lines up
// with the picture pixel for pixel.
struct PlacedObject {
    int kind = 0;
    int x = 0;
    int y = 0;
    double size = 0;
    ObjectStyle style;
};

// The drawable object kinds. Every kind fits a square of the size it is drawn at (before
// rotation), so a caller can lay objects out without knowing their shapes.
class ObjectLibrary {
  public:
    static int kindCount();
    static std::string_view name(int kind);
    // Whether a mirror image looks different, so that a flip can be told apart.
    static bool asymmetric(int kind);

    static void draw(cairo_t* cr, int kind, double cx, double cy, double size,
                     const ObjectStyle& style);
    // The smallest even-sized rectangle centred on the whole-pixel point (cx, cy) that holds
    // every pixel the object touches.
    static PixelRect footprint(int kind, int cx, int cy, double size, const ObjectStyle& style);

    static void draw(cairo_t* cr, const PlacedObject& o) {
        draw(cr, o.kind, o.x, o.y, o.size, o.style);
    }
    static PixelRect footprint(const PlacedObject& o) {
        return footprint(o.kind, o.x, o.y, o.size, o.style);
    }
};

// Colour helpers shared by the painters.
Rgb mixColor(Rgb a, Rgb b, double t);
// t > 0 lightens toward white, t < 0 darkens toward black.
Rgb shade(Rgb c, double t);
// Relative luminance in 0..1, the way a colour-blind eye still sees it.
double luma(Rgb c);

}  // namespace assetgen
