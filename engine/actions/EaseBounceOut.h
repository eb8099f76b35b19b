#pragma once

#include <memory>

#include "engine/actions/ActionEase.h"

namespace engine {

// Reaches the end and bounces on it, each bounce lower than the last.
class EaseBounceOut : public ActionEase {
  public:
    static std::unique_ptr<EaseBounceOut> create(std::unique_ptr<ActionInterval> inner);
    std::unique_ptr<Action> clone() const override;

  protected:
    float ease(float t) const override;

  private:
    explicit EaseBounceOut(std::unique_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    EaseBounceOut(const EaseBounceOut&) = default;
};

}  // namespace engine
