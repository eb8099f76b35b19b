#pragma once

#include <memory>

#include "engine/actions/ActionEase.h"

namespace engine {

// Overshoots the end a little, then settles back onto it.
class EaseBackOut : public ActionEase {
  public:
    static std::unique_ptr<EaseBackOut> create(std::unique_ptr<ActionInterval> inner);
    std::unique_ptr<Action> clone() const override;

  protected:
    float ease(float t) const override;

  private:
    explicit EaseBackOut(std::unique_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    EaseBackOut(const EaseBackOut&) = default;
};

}  // namespace engine
