/*
 * Bounds a mapped rectangle by sending its four corners through the map.
 */
#include "engine/core/AffineTransform.h"

#include <algorithm>

namespace engine {

Rect AffineTransform::applyToRect(const Rect& rect) const {
    const Vec2 p0 = apply({rect.getMinX(), rect.getMinY()});
    const Vec2 p1 = apply({rect.getMaxX(), rect.getMinY()});
    const Vec2 p2 = apply({rect.getMinX(), rect.getMaxY()});
    const Vec2 p3 = apply({rect.getMaxX(), rect.getMaxY()});
    // Rotation, shear or a negative scale can make any corner the extreme, so two opposite corners
    // would not be enough.
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
