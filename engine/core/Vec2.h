/*
 * Provides the plain value arithmetic for points and offsets. Operators return new values, and
 * only the compound assignments change their operand.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or offset in design points; y grows upward.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Zero is not checked for; callers must rule it out.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison without tolerance, so results of different float calculations may differ by
    // rounding.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // For example, (1, 1) to (4, 5) is the length of (-3, -4), which is 5.
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr bool isZero() const { return x == 0 && y == 0; }
};

}  // namespace engine
