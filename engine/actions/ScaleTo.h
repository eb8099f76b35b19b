#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Scales the target from its scale at start to the given x and y scales.
class ScaleTo : public ActionInterval {
  public:
    static std::unique_ptr<ScaleTo> create(float duration, float scale);
    static std::unique_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}
    ScaleTo(const ScaleTo&) = default;

    float endX_;
    float endY_;
    float startX_ = 1;
    float startY_ = 1;
};

}  // namespace engine
