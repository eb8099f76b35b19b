#include "widgets/TouchTargets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/AffineTransform.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Node.h"
#include "engine/nodes/MenuItem.h"
#include "engine/services/Log.h"

namespace game {
namespace {

// Kept between two touch areas, so that rounding never makes them meet.
constexpr float kClearance = 0.5f;

struct Box {
    float minX, minY, maxX, maxY;
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
};

// Strictly: boxes that only share an edge leave no point to both.
bool overlap(const Box& a, const Box& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// How far a box grows past what it draws on each side.
struct Growth {
    float left = 0, bottom = 0, right = 0, top = 0;
};

Box grown(const Box& b, const Growth& g) {
    return {b.minX - g.left, b.minY - g.bottom, b.maxX + g.right, b.maxY + g.top};
}

// Splits the gap between two facing sides that want more than it holds: each gets half, or
// more where the other wants less.
void share(float gap, float& mine, float& theirs) {
    gap = std::max(0.0f, gap - kClearance);
    const float a = std::min(mine, std::max(gap / 2, gap - theirs));
    theirs = std::min(theirs, gap - a);
    mine = a;
}

// Room along one side of `box` before it meets `others` that face it there, or the room's edge.
float roomRight(const Box& box, const std::vector<Box>& others, size_t self, const Box& room) {
    float r = room.maxX - box.maxX;
    for (size_t j = 0; j < others.size(); ++j) {
        const Box& o = others[j];
        if (j != self && o.minY < box.maxY && box.minY < o.maxY && o.minX >= box.maxX) {
            r = std::min(r, o.minX - box.maxX - kClearance);
        }
    }
    return std::max(0.0f, r);
}

// The same with x and y swapped, so that one function measures every side.
Box flipped(const Box& b) {
    return {b.minY, b.minX, b.maxY, b.maxX};
}

// The same mirrored, right becoming left.
Box mirrored(const Box& b) {
    return {-b.maxX, b.minY, -b.minX, b.maxY};
}

std::vector<Box> each(const std::vector<Box>& boxes, Box (*f)(const Box&)) {
    std::vector<Box> out;
    for (const Box& b : boxes) {
        out.push_back(f(b));
    }
    return out;
}

// Grows box i by up to `need` along x, half on each side as far as there is room, the rest on
// whichever side has it.
void growAcross(std::vector<Box>& boxes, size_t i, float need, const Box& room) {
    Box& b = boxes[i];
    const float right = roomRight(b, boxes, i, room);
    const float left = roomRight(mirrored(b), each(boxes, mirrored), i, mirrored(room));
    float toRight = std::min(right, need / 2);
    const float toLeft = std::min(left, need - toRight);
    toRight = std::min(right, need - toLeft);
    b.minX -= toLeft;
    b.maxX += toRight;
}

}  // namespace

TouchTargets::Target TouchTargets::at(engine::MenuItem* item, const engine::Node* space,
                                      float smallest, float largest) {
    engine::AffineTransform t = engine::AffineTransform::identity();
    const engine::Node* n = item;
    for (; n && n != space; n = n->getParent()) {
        t = n->getNodeToParentTransform() * t;
    }
    if (!n) {
        engine::Log::warning("TouchTargets: '%s' is not inside '%s'", item->getName().c_str(),
                             space ? space->getName().c_str() : "(none)");
    }
    const engine::Size size = item->getContentSize();
    engine::Rect area = t.applyToRect(engine::Rect(0, 0, size.width, size.height));
    const engine::Vec2 centre(area.getMidX(), area.getMidY());
    area.size = {area.size.width * largest, area.size.height * largest};
    area.origin = centre - engine::Vec2(area.size.width / 2, area.size.height / 2);
    const float sx = std::hypot(t.a, t.b) * largest;
    const float sy = std::hypot(t.c, t.d) * largest;
    return {item, area, {sx, sy}, smallest > 0 ? largest / smallest : 1};
}

void TouchTargets::fit(const std::vector<engine::MenuItem*>& group, const engine::Node* space) {
    std::vector<Target> targets;
    for (engine::MenuItem* item : group) {
        targets.push_back(at(item, space));
    }
    fit(targets);
}

void TouchTargets::fit(const std::vector<Target>& group) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    fit(group, engine::Rect(0, 0, window.width, window.height));
}

void TouchTargets::fit(const std::vector<Target>& group, engine::Rect roomRect) {
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const bool touch = view && view->getPointerTraits().touchScreen;
    std::vector<const Target*> targets;
    for (const Target& t : group) {
        if (!touch) {
            t.item->setTouchMargin({});
        } else if (t.area.size.width > 0 && t.area.size.height > 0 && t.scale.x > 0 &&
                   t.scale.y > 0) {
            targets.push_back(&t);
        }
    }
    if (targets.empty()) {
        return;
    }
    const engine::Size fingertip = view->dipsToDesign(kFingertipDips);
    const Box room{roomRect.getMinX(), roomRect.getMinY(), roomRect.getMaxX(), roomRect.getMaxY()};

    // First each grows evenly on both sides towards the fingertip, within the room, and two that
    // would overlap share the gap between them along the way they are further apart.
    std::vector<Box> drawn;
    std::vector<Growth> growth;
    std::vector<engine::Size> reach;
    for (const Target* t : targets) {
        const engine::Rect& a = t->area;
        const Box b{a.getMinX(), a.getMinY(), a.getMaxX(), a.getMaxY()};
        reach.push_back({fingertip.width * t->pulse, fingertip.height * t->pulse});
        const float gx = std::max(0.0f, (reach.back().width - b.width()) / 2);
        const float gy = std::max(0.0f, (reach.back().height - b.height()) / 2);
        drawn.push_back(b);
        growth.push_back(
            {std::clamp(b.minX - room.minX, 0.0f, gx), std::clamp(b.minY - room.minY, 0.0f, gy),
             std::clamp(room.maxX - b.maxX, 0.0f, gx), std::clamp(room.maxY - b.maxY, 0.0f, gy)});
    }
    const std::vector<Growth> wanted = growth;
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const Box& a = drawn[i];
            const Box& b = drawn[j];
            if (overlap(a, b) || !overlap(grown(a, wanted[i]), grown(b, wanted[j]))) {
                continue;
            }
            const float gapX = std::max(b.minX - a.maxX, a.minX - b.maxX);
            const float gapY = std::max(b.minY - a.maxY, a.minY - b.maxY);
            Growth wi = wanted[i];
            Growth wj = wanted[j];
            if (gapX >= 0 && (gapY < 0 || gapX >= gapY)) {
                if (a.maxX <= b.minX) {
                    share(gapX, wi.right, wj.left);
                } else {
                    share(gapX, wj.right, wi.left);
                }
            } else if (a.maxY <= b.minY) {
                share(gapY, wi.top, wj.bottom);
            } else {
                share(gapY, wj.top, wi.bottom);
            }
            for (auto [g, w] : {std::pair{&growth[i], &wi}, std::pair{&growth[j], &wj}}) {
                g->left = std::min(g->left, w->left);
                g->bottom = std::min(g->bottom, w->bottom);
                g->right = std::min(g->right, w->right);
                g->top = std::min(g->top, w->top);
            }
        }
    }
    std::vector<Box> areas;
    for (size_t i = 0; i < drawn.size(); ++i) {
        areas.push_back(grown(drawn[i], growth[i]));
    }

    // Then one held back on one side makes up what it still lacks on the other, where nothing
    // is in the way.
    for (size_t i = 0; i < areas.size(); ++i) {
        const float across = reach[i].width - areas[i].width();
        if (across > 0) {
            growAcross(areas, i, across, room);
        }
        const float up = reach[i].height - areas[i].height();
        if (up > 0) {
            std::vector<Box> turned = each(areas, flipped);
            growAcross(turned, i, up, flipped(room));
            areas[i] = flipped(turned[i]);
        }
    }

    for (size_t i = 0; i < targets.size(); ++i) {
        const Target& t = *targets[i];
        const Box& a = areas[i];
        const Box& d = drawn[i];
        t.item->setTouchMargin({(d.minX - a.minX) / t.scale.x, (d.minY - a.minY) / t.scale.y,
                                (a.maxX - d.maxX) / t.scale.x, (a.maxY - d.maxY) / t.scale.y});
    }
}

}  // namespace game
