#pragma once

#include <memory>

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades the target out to transparent.
class FadeOut : public FadeTo {
  public:
    static std::unique_ptr<FadeOut> create(float duration);
    std::unique_ptr<Action> clone() const override;

  private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    FadeOut(const FadeOut&) = default;
};

}  // namespace engine
