#pragma once

#include <optional>

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace engine {

// 2-D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // this applied after other: (this * other)(p) == this(other(p)).
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    constexpr float determinant() const { return a * d - b * c; }

    // Empty for a degenerate map (a scale of 0 somewhere): such a node covers no area.
    std::optional<AffineTransform> inverse() const {
        const float det = determinant();
        if (det == 0.0f) {
            return std::nullopt;
        }
        const float inv = 1.0f / det;
        AffineTransform r;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        r.tx = (c * ty - d * tx) * inv;
        r.ty = (b * tx - a * ty) * inv;
        return r;
    }

    // The axis-aligned bounds of a rectangle after mapping.
    Rect applyToRect(const Rect& rect) const;
};

}  // namespace engine
