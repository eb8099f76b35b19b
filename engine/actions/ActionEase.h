#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Runs an inner action over the same time, with its progress mapped through a curve.
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    explicit ActionEase(std::unique_ptr<ActionInterval> inner);
    ActionEase(const ActionEase& other);
    // The curve: 0 maps to exactly 0 and 1 to exactly 1, progress outside [0, 1] is held at
    // those ends, and the result may leave [0, 1] in between.
    virtual float ease(float t) const = 0;

  private:
    std::unique_ptr<ActionInterval> inner_;
};

}  // namespace engine
