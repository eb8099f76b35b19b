#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
// Vertices closer than this are one vertex.
constexpr float kSameVertex = 1e-4f;

}  // namespace

std::unique_ptr<ProgressTimer> ProgressTimer::create(std::unique_ptr<Sprite> sprite) {
    return std::make_unique<ProgressTimer>(std::move(sprite));
}

ProgressTimer::ProgressTimer(std::unique_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {
    if (!sprite_) {
        Log::warning("ProgressTimer: null sprite replaced by an empty one");
        sprite_ = std::make_unique<Sprite>();
    }
    setContentSize(sprite_->getContentSize());
}

ProgressTimer::~ProgressTimer() = default;

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    const auto unit = [](float v) { return std::isnan(v) ? 0.5f : std::clamp(v, 0.0f, 1.0f); };
    midpoint_ = {unit(midpoint.x), unit(midpoint.y)};
}

std::vector<Vec2> ProgressTimer::radialPolygon() const {
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    if (percentage_ <= 0 || w <= 0 || h <= 0) {
        return {};
    }
    if (percentage_ >= 100) {
        return {{0, h}, {w, h}, {w, 0}, {0, 0}};
    }
    const Vec2 centre{midpoint_.x * w, midpoint_.y * h};
    const float sweep = percentage_ / 100.0f * kTwoPi;
    const float side = reverse_ ? -1.0f : 1.0f;

    // Where the ray from the centre at `angle` (from 12 o'clock, in the sweep's direction)
    // leaves the rectangle.
    const auto boundary = [&](float angle) {
        const Vec2 dir{side * std::sin(angle), std::cos(angle)};
        float t = std::numeric_limits<float>::infinity();
        if (dir.x > kSameVertex) {
            t = std::min(t, (w - centre.x) / dir.x);
        } else if (dir.x < -kSameVertex) {
            t = std::min(t, -centre.x / dir.x);
        }
        if (dir.y > kSameVertex) {
            t = std::min(t, (h - centre.y) / dir.y);
        } else if (dir.y < -kSameVertex) {
            t = std::min(t, -centre.y / dir.y);
        }
        const Vec2 p = centre + dir * t;
        return Vec2(std::clamp(p.x, 0.0f, w), std::clamp(p.y, 0.0f, h));
    };

    struct Corner {
        float angle;
        Vec2 point;
    };
    std::vector<Corner> corners;
    for (const Vec2 c : {Vec2(0, h), Vec2(w, h), Vec2(w, 0), Vec2(0, 0)}) {
        const Vec2 v = c - centre;
        if (v.length() < kSameVertex) {
            continue;
        }
        float angle = std::atan2(side * v.x, v.y);
        if (angle < 0) {
            angle += kTwoPi;
        }
        if (angle > 0 && angle < sweep) {
            corners.push_back({angle, c});
        }
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });

    std::vector<Vec2> outline{centre, boundary(0)};
    for (const Corner& c : corners) {
        outline.push_back(c.point);
    }
    outline.push_back(boundary(sweep));
    outline.erase(std::unique(outline.begin(), outline.end(),
                              [](Vec2 a, Vec2 b) { return a.distance(b) < kSameVertex; }),
                  outline.end());
    return outline;
}

Rect ProgressTimer::barRect() const {
    const Size size = getContentSize();
    const float width = size.width * percentage_ / 100.0f;
    return {(size.width - width) * midpoint_.x, 0, width, size.height};
}

void ProgressTimer::describe(NodeDescription& out) const {
    Node::describe(out);
    out.image = sprite_->getImageName();
    out.percentage = percentage_;
}

}  // namespace engine
