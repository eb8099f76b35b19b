#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Turns the target by an angle in degrees (positive is clockwise) from its angle at start.
class RotateBy : public ActionInterval {
  public:
    static std::unique_ptr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    RotateBy(const RotateBy&) = default;

    float delta_;
    float start_ = 0;
};

}  // namespace engine
