#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs its actions side by side, all from the same start; the duration is the longest of
// theirs. Shorter actions hold their end state until the longest ends.
class Spawn : public ActionInterval {
  public:
    static std::unique_ptr<Spawn> create(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
    template <class... Actions>
    requires(sizeof...(Actions) > 0 &&
             (std::is_base_of_v<FiniteTimeAction, Actions> &&
              ...)) static std::unique_ptr<Spawn> create(std::unique_ptr<Actions>... actions) {
        std::vector<std::unique_ptr<FiniteTimeAction>> list;
        list.reserve(sizeof...(Actions));
        (list.push_back(std::move(actions)), ...);
        return create(std::move(list));
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    std::unique_ptr<Action> clone() const override;

  private:
    struct Child {
        std::unique_ptr<FiniteTimeAction> action;
        // Null for actions that are not intervals; those are stepped by elapsed time instead.
        ActionInterval* interval = nullptr;
        double fed = 0;
    };

    explicit Spawn(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
    Spawn(const Spawn& other);
    void adopt(std::unique_ptr<FiniteTimeAction> action);

    std::vector<Child> children_;
};

}  // namespace engine
