#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

template <class... Actions>
concept FiniteActions = sizeof...(Actions) > 0 &&
                        (std::is_base_of_v<FiniteTimeAction, Actions> && ...);

// What Sequence and Spawn share: the actions they own, each driven through its own time, started
// together or each in its turn, and stopped while it runs.
class ActionGroup : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    // Stops every action that has started and not ended.
    void stop() override;

    // The actions of a variadic create, in order.
    template <class... Actions>
    requires FiniteActions<Actions...>
    static std::vector<std::unique_ptr<FiniteTimeAction>> listOf(
        std::unique_ptr<Actions>... actions) {
        std::vector<std::unique_ptr<FiniteTimeAction>> list;
        list.reserve(sizeof...(Actions));
        (list.push_back(std::move(actions)), ...);
        return list;
    }

  protected:
    struct Child {
        std::unique_ptr<FiniteTimeAction> action;
        // Null for actions that are not intervals; those are stepped by elapsed time instead.
        ActionInterval* interval = nullptr;
        // Where the action begins in the group's time.
        double start = 0;
        // How much of its own time an action that is no interval has been stepped through.
        double fed = 0;
        bool started = false;
        // Set by a group that moves on from an action once it is over; such an action is not
        // stopped with the group.
        bool ended = false;
    };

    enum class Start {
        // Every action starts with the group.
        Together,
        // Each action starts when the group first steps it.
        InTurn,
    };

    // Null actions are skipped, with a log line naming `kind` and the position. The list is
    // taken by reference so that a derived class can work out `duration` from it in the same
    // initialiser.
    ActionGroup(float duration, std::vector<std::unique_ptr<FiniteTimeAction>>&& actions,
                const char* kind, Start start);
    ActionGroup(const ActionGroup& other);

    // Brings a started child to `local` seconds into its own time: an interval to `progress`,
    // any other action by the time it has not been fed yet.
    static void advance(Child& child, float progress, double local);
    // Starts a child on the group's target.
    void begin(Child& child);

    std::vector<Child> children_;

  private:
    Start start_;
};

// The creators and the copy of one kind of group.
template <class Group>
class ActionGroupOf : public ActionGroup {
  public:
    static std::unique_ptr<Group> create(std::vector<std::unique_ptr<FiniteTimeAction>> actions) {
        return std::unique_ptr<Group>(new Group(std::move(actions)));
    }
    template <class... Actions>
    requires FiniteActions<Actions...>
    static std::unique_ptr<Group> create(std::unique_ptr<Actions>... actions) {
        return create(listOf(std::move(actions)...));
    }
    std::unique_ptr<Action> clone() const override {
        return std::unique_ptr<Action>(new Group(static_cast<const Group&>(*this)));
    }

  protected:
    using ActionGroup::ActionGroup;
};

}  // namespace engine
