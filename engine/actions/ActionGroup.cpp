/*
 * Owns the children of a group and moves each through its own time. begin() puts a child on the
 * group's target and must come before advance(), which sets an interval by progress and steps any
 * other action by time. Each child has the group as its parent, so cancelling the group also
 * counts for whatever is nested in it.
 */
#include "engine/actions/ActionGroup.h"

#include <algorithm>

#include "engine/services/Log.h"

namespace engine {

ActionGroup::ActionGroup(float duration, std::vector<std::unique_ptr<FiniteTimeAction>>&& actions,
                         const char* kind, Start start)
    : ActionInterval(duration), start_(start) {
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            Log::warning("%s: skipped the null action at position %zu", kind, i);
            continue;
        }
        Child child;
        // Looked up once, while actions[i] still holds the pointer that is moved out below.
        child.interval = dynamic_cast<ActionInterval*>(actions[i].get());
        actions[i]->setParent(this);
        child.action = std::move(actions[i]);
        children_.push_back(std::move(child));
    }
}

// Copies the children and their start times but not their progress: fed, started and ended are
// back at their defaults.
ActionGroup::ActionGroup(const ActionGroup& other) : ActionInterval(other), start_(other.start_) {
    for (const Child& c : other.children_) {
        Child child;
        child.action = c.action->cloneFinite();
        child.interval = dynamic_cast<ActionInterval*>(child.action.get());
        child.action->setParent(this);
        child.start = c.start;
        children_.push_back(std::move(child));
    }
}

void ActionGroup::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Child& c : children_) {
        c.started = false;
        c.ended = false;
        if (start_ == Start::Together) {
            begin(c);
        }
    }
}

void ActionGroup::stop() {
    for (Child& c : children_) {
        if (c.started && !c.ended) {
            c.action->stop();
        }
    }
    ActionInterval::stop();
}

void ActionGroup::begin(Child& child) {
    child.started = true;
    child.fed = 0;
    child.action->startWithTarget(target_);
}

void ActionGroup::advance(Child& child, float progress, double local) {
    if (child.interval) {
        child.interval->update(progress);
        return;
    }
    // With 0.3 already fed, a local of 0.5 steps the action by 0.2. A local that then falls back
    // to 0.4 steps it by 0 and leaves fed at 0.5, so no time is given twice.
    child.action->step(float(std::max(0.0, local - child.fed)));
    child.fed = std::max(child.fed, local);
}

}  // namespace engine
