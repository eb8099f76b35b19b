#pragma once

#include <algorithm>
#include <cmath>

#include "app/AppDelegate.h"

namespace levelkit {

// A rectangle of the window or of a picture in points, origin at the top-left and y down: the
// way pictures and the level data measure. The window is always the 1024 x 768 design area.
struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static Box centred(double cx, double cy, double w, double h) {
        return {cx - w / 2, cy - h / 2, w, h};
    }

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    double centreX() const { return x + width / 2; }
    double centreY() const { return y + height / 2; }
    double area() const { return width * height; }
    bool empty() const { return width <= 0 || height <= 0; }

    Box intersect(const Box& o) const {
        const double l = std::max(x, o.x), t = std::max(y, o.y);
        const double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return r > l && b > t ? Box{l, t, r - l, b - t} : Box{l, t, 0, 0};
    }
    Box unite(const Box& o) const {
        const double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    bool overlaps(const Box& o) const { return !intersect(o).empty(); }
    bool contains(const Box& o) const {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    // The gap between two boxes along the axis where they are furthest apart; 0 when they touch
    // or overlap.
    double gap(const Box& o) const {
        const double gx = std::max({0.0, o.x - right(), x - o.right()});
        const double gy = std::max({0.0, o.y - bottom(), y - o.bottom()});
        return std::max(gx, gy);
    }
};

// The design area both stages fill, on every frame shape.
inline constexpr double kWindowWidth = game::AppDelegate::kDesignWidth;
inline constexpr double kWindowHeight = game::AppDelegate::kDesignHeight;
inline const Box kWindow{0, 0, kWindowWidth, kWindowHeight};

}  // namespace levelkit
