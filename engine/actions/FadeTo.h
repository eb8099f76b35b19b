#pragma once

#include <cstdint>
#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Changes the target's opacity from its value at start to the given one.
class FadeTo : public ActionInterval {
  public:
    static std::unique_ptr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    FadeTo(const FadeTo&) = default;

  private:
    uint8_t end_;
    uint8_t start_ = 255;
};

}  // namespace engine
