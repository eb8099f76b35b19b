#pragma once

#include <memory>

#include "engine/actions/ActionEase.h"

namespace engine {

// Pulls back a little before starting and overshoots a little before settling.
class EaseBackInOut : public ActionEase {
  public:
    static std::unique_ptr<EaseBackInOut> create(std::unique_ptr<ActionInterval> inner);
    std::unique_ptr<Action> clone() const override;

  protected:
    float ease(float t) const override;

  private:
    explicit EaseBackInOut(std::unique_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    EaseBackInOut(const EaseBackInOut&) = default;
};

}  // namespace engine
