#pragma once

#include <memory>

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades the target in to full opacity.
class FadeIn : public FadeTo {
  public:
    static std::unique_ptr<FadeIn> create(float duration);
    std::unique_ptr<Action> clone() const override;

  private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    FadeIn(const FadeIn&) = default;
};

}  // namespace engine
