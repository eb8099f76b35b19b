#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

class ProgressTimer;

// Moves a ProgressTimer's percentage from `from` to `to`. On any other target it logs once and
// does nothing.
class ProgressFromTo : public ActionInterval {
  public:
    static std::unique_ptr<ProgressFromTo> create(float duration, float from, float to);
    ProgressFromTo(float duration, float from, float to);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    ProgressTimer* timer_ = nullptr;
    float from_;
    float to_;
    bool warned_ = false;
};

}  // namespace engine
