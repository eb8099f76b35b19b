#pragma once

#include <memory>
#include <vector>

#include "engine/actions/ActionGroup.h"

namespace engine {

// Runs its actions side by side, all from the same start; the duration is the longest of
// theirs. Shorter actions hold their end state until the longest ends.
class Spawn : public ActionGroupOf<Spawn> {
  public:
    void update(float t) override;

  private:
    friend class ActionGroupOf<Spawn>;
    explicit Spawn(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
    Spawn(const Spawn& other) = default;
};

}  // namespace engine
