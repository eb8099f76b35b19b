#pragma once

#include <memory>

#include "engine/actions/Action.h"
#include "engine/core/Vec2.h"

namespace engine {

// Moves the target in a straight line from where it is at start to a position.
class MoveTo : public ActionInterval {
  public:
    static std::unique_ptr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
    MoveTo(const MoveTo&) = default;

    Vec2 end_;
    Vec2 start_;
};

}  // namespace engine
