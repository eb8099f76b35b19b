#pragma once

#include <memory>

#include "engine/actions/Action.h"
#include "engine/core/Vec2.h"

namespace engine {

// Moves the target by an offset from where it is at start.
class MoveBy : public ActionInterval {
  public:
    static std::unique_ptr<MoveBy> create(float duration, Vec2 offset);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    MoveBy(float duration, Vec2 offset) : ActionInterval(duration), offset_(offset) {}
    MoveBy(const MoveBy&) = default;

    Vec2 offset_;
    Vec2 start_;
};

}  // namespace engine
