#pragma once

#include <memory>
#include <vector>

#include "engine/actions/ActionGroup.h"

namespace engine {

// Runs its actions side by side, all from the same start; the duration is the longest of
// theirs. Shorter actions hold their end state until the longest ends.
class Spawn : public ActionGroup {
  public:
    static std::unique_ptr<Spawn> create(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
    template <class... Actions>
    requires FiniteActions<Actions...>
    static std::unique_ptr<Spawn> create(std::unique_ptr<Actions>... actions) {
        return create(listOf(std::move(actions)...));
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    std::unique_ptr<Action> clone() const override;

  private:
    explicit Spawn(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
    Spawn(const Spawn& other) = default;
};

}  // namespace engine
