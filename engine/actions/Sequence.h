#pragma once

#include <memory>
#include <vector>

#include "engine/actions/ActionGroup.h"

namespace engine {

// Runs its actions one after another; the duration is the sum of theirs. Each action starts
// from the target's state at the moment the one before it ends, and the time a step runs past
// that end goes on to the next action, so actions of duration 0 apply in the step that reaches
// them. Under an easing curve a sequence only moves forward: it does not rewind actions that
// have already ended.
class Sequence : public ActionGroupOf<Sequence> {
  public:
    void update(float t) override;

  private:
    friend class ActionGroupOf<Sequence>;
    explicit Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
    Sequence(const Sequence& other) = default;
};

}  // namespace engine
