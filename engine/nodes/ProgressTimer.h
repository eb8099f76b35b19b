#pragma once

#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace engine {

class Sprite;

// Shows part of a sprite according to a percentage: a pie slice (Radial) or a strip (Bar). The
// timer owns its sprite outside the scene graph, so only the revealed part is drawn: a renderer
// takes the sprite's image and clips it with radialPolygon() or barRect(). Its content size is the
// sprite's.
class ProgressTimer : public Node {
  public:
    enum class Type { Radial, Bar };

    // A null sprite is logged and replaced by an empty one.
    static std::unique_ptr<ProgressTimer> create(std::unique_ptr<Sprite> sprite);
    explicit ProgressTimer(std::unique_ptr<Sprite> sprite);
    ~ProgressTimer() override;

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to [0, 100].
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // The pie's centre, or where the bar grows from, as a fraction of the size (clamped to [0, 1]).
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    // Radial timers sweep clockwise from 12 o'clock; reversed, counterclockwise.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    Sprite* getSprite() const { return sprite_.get(); }

    // The revealed pie slice in the timer's own space, its vertices on the sprite's rectangle.
    // A partial slice starts at the midpoint, then runs along the sweep; the outline is
    // star-shaped about vertex 0, so a triangle fan from it fills the slice. 0 % gives no
    // vertices, 100 % the four corners.
    std::vector<Vec2> radialPolygon() const;
    // The revealed strip of a bar: the full height, percentage of the width, growing from the
    // midpoint's x (0: from the left edge, 1: from the right edge).
    Rect barRect() const;

    const char* typeName() const override { return "ProgressTimer"; }
    void describe(NodeDescription& out) const override;
    // The revealed part of the sprite's image, in the sprite's colour; the sprite's opacity
    // multiplies the timer's. The sprite's flips are not applied.
    void draw(DrawContext& context) const override;

  private:
    std::unique_ptr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    bool reverse_ = false;
};

}  // namespace engine
