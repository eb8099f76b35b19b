#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Waits; used to space out the actions of a sequence.
class DelayTime : public ActionInterval {
  public:
    static std::unique_ptr<DelayTime> create(float duration);
    void update(float) override {}
    std::unique_ptr<Action> clone() const override;

  private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    DelayTime(const DelayTime&) = default;
};

}  // namespace engine
