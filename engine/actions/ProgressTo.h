#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

class ProgressTimer;

// Moves a ProgressTimer's percentage from its value at start to `percent`. On any other target
// it logs once and does nothing.
class ProgressTo : public ActionInterval {
  public:
    static std::unique_ptr<ProgressTo> create(float duration, float percent);
    ProgressTo(float duration, float percent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    ProgressTimer* timer_ = nullptr;
    float from_ = 0;
    float to_;
    bool warned_ = false;
};

}  // namespace engine
