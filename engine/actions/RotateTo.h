#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Turns the target to an angle in degrees, the shorter way round. The path is laid out so that
// it ends on exactly the requested angle; it may start from an equivalent of the target's angle
// that differs by whole turns.
class RotateTo : public ActionInterval {
  public:
    static std::unique_ptr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    RotateTo(const RotateTo&) = default;

    float end_;
    float delta_ = 0;
};

}  // namespace engine
