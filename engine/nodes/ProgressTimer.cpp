#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/SpriteFrame.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawContext.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
// Vertices closer than this are one vertex.
constexpr float kSameVertex = 1e-4f;
// A triangle or a rectangle cut by four edges has at most this many vertices.
constexpr size_t kMaxClipped = 8;

// One step of Sutherland-Hodgman: keeps the part of a convex polygon where
// side * (p[axis] - limit) >= 0.
size_t clipEdge(const Vec2* in, size_t count, Vec2* out, bool yAxis, float limit, float side) {
    const auto distance = [&](Vec2 p) { return side * ((yAxis ? p.y : p.x) - limit); };
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vec2 a = in[i];
        const Vec2 b = in[(i + 1) % count];
        const float da = distance(a);
        const float db = distance(b);
        if (da >= 0) {
            out[n++] = a;
        }
        if ((da < 0) != (db < 0)) {
            out[n++] = a + (b - a) * (da / (da - db));
        }
    }
    return n;
}

// The convex polygon cut to the rectangle, written to out (kMaxClipped points); the count left.
size_t clipToRect(const Vec2* in, size_t count, Rect rect, Vec2* out) {
    Vec2 scratch[kMaxClipped];
    count = clipEdge(in, count, scratch, false, rect.getMinX(), 1);
    count = clipEdge(scratch, count, out, false, rect.getMaxX(), -1);
    count = clipEdge(out, count, scratch, true, rect.getMinY(), 1);
    return clipEdge(scratch, count, out, true, rect.getMaxY(), -1);
}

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

void ProgressTimer::draw(DrawContext& context) const {
    const SpriteFrame* frame = sprite_->getSpriteFrame().get();
    if (!frame || !frame->texture) {
        return;
    }
    // The image covers only its trimmed rectangle of the untrimmed box; the revealed shape is cut
    // to it, then taken into the space of the image's region as the texture stores it (y up,
    // turned when the atlas turned it), where fillPolygon's straight mapping holds.
    const Size trimmed = frame->rect.size;
    const float x0 = (frame->originalSize.width - trimmed.width) * 0.5f + frame->offset.x;
    const float y0 = (frame->originalSize.height - trimmed.height) * 0.5f + frame->offset.y;
    const Rect imageRect(x0, y0, trimmed.width, trimmed.height);
    AffineTransform regionToLocal;
    Size region = trimmed;
    if (frame->rotated) {
        // Stored turned clockwise: going up the image goes right in the region, going right
        // goes down.
        regionToLocal = {0, 1, -1, 0, x0 + trimmed.width, y0};
        region = {trimmed.height, trimmed.width};
    } else {
        regionToLocal.tx = x0;
        regionToLocal.ty = y0;
    }
    // A turn and a shift: always invertible.
    const AffineTransform localToRegion = *regionToLocal.inverse();
    const uint8_t opacity = uint8_t(context.opacity() * sprite_->getOpacity() / 255);
    if (opacity == 0) {
        return;
    }
    const Color3B tint = sprite_->getColor();
    const Color4B color{tint.r, tint.g, tint.b, opacity};
    DrawContext regionContext(context.list(), context.toFrame() * regionToLocal, opacity);
    const Rect regionLocal(0, 0, region.width, region.height);
    const Rect regionPixels(frame->rect.origin, region);
    const auto fill = [&](const Vec2* points, size_t count) {
        Vec2 clipped[kMaxClipped];
        const size_t n = clipToRect(points, count, imageRect, clipped);
        for (size_t i = 0; i < n; ++i) {
            clipped[i] = localToRegion.apply(clipped[i]);
        }
        regionContext.fillPolygon(frame->texture.get(), clipped, n, regionLocal, regionPixels,
                                  color);
    };

    if (type_ == Type::Bar) {
        const Rect bar = barRect();
        const Vec2 corners[4] = {{bar.getMinX(), bar.getMinY()},
                                 {bar.getMaxX(), bar.getMinY()},
                                 {bar.getMaxX(), bar.getMaxY()},
                                 {bar.getMinX(), bar.getMaxY()}};
        fill(corners, 4);
        return;
    }
    // The slice is only star-shaped about its first vertex, so each triangle of its fan is cut
    // on its own.
    const std::vector<Vec2> outline = radialPolygon();
    for (size_t i = 1; i + 1 < outline.size(); ++i) {
        const Vec2 triangle[3] = {outline[0], outline[i], outline[i + 1]};
        fill(triangle, 3);
    }
}

void ProgressTimer::describe(NodeDescription& out) const {
    Node::describe(out);
    out.image = sprite_->getImageName();
    out.percentage = percentage_;
}

}  // namespace engine
