#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs its actions one after another; the duration is the sum of theirs. Each action starts
// from the target's state at the moment the one before it ends, and the time a step runs past
// that end goes on to the next action, so actions of duration 0 apply in the step that reaches
// them. Under an easing curve a sequence only moves forward: it does not rewind actions that
// have already ended.
class Sequence : public ActionInterval {
  public:
    static std::unique_ptr<Sequence> create(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
    template <class... Actions>
    requires(sizeof...(Actions) > 0 &&
             (std::is_base_of_v<FiniteTimeAction, Actions> &&
              ...)) static std::unique_ptr<Sequence> create(std::unique_ptr<Actions>... actions) {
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
        double start = 0;
        double fed = 0;
        bool started = false;
    };

    explicit Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
    Sequence(const Sequence& other);
    void adopt(std::unique_ptr<FiniteTimeAction> action);

    std::vector<Child> children_;
    size_t current_ = 0;
};

}  // namespace engine
