#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/services/Log.h"

namespace engine {
namespace {

float longestDuration(const std::vector<std::unique_ptr<FiniteTimeAction>>& actions) {
    float longest = 0;
    for (const auto& a : actions) {
        if (a) {
            longest = std::max(longest, a->getDuration());
        }
    }
    return longest;
}

}  // namespace

std::unique_ptr<Spawn> Spawn::create(std::vector<std::unique_ptr<FiniteTimeAction>> actions) {
    return std::unique_ptr<Spawn>(new Spawn(std::move(actions)));
}

Spawn::Spawn(std::vector<std::unique_ptr<FiniteTimeAction>> actions)
    : ActionInterval(longestDuration(actions)) {
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            Log::warning("Spawn: skipped the null action at position %zu", i);
            continue;
        }
        adopt(std::move(actions[i]));
    }
}

Spawn::Spawn(const Spawn& other) : ActionInterval(other) {
    for (const Child& c : other.children_) {
        adopt(c.action->cloneFinite());
    }
}

void Spawn::adopt(std::unique_ptr<FiniteTimeAction> action) {
    Child child;
    child.interval = dynamic_cast<ActionInterval*>(action.get());
    action->setParent(this);
    child.action = std::move(action);
    children_.push_back(std::move(child));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Child& c : children_) {
        c.fed = 0;
        c.action->startWithTarget(target);
    }
}

void Spawn::update(float t) {
    const double now = double(t) * double(duration_);
    for (Child& c : children_) {
        const float length = c.action->getDuration();
        const bool finished = t >= 1 || length <= 0 || now + kTimeEpsilon >= double(length);
        if (c.interval) {
            // The longest actions follow t itself, so an easing curve's overshoot reaches them.
            const float local = length >= duration_ ? t : finished ? 1.0f : float(now / length);
            c.interval->update(local);
        } else {
            const double local = finished ? double(length) : now;
            c.action->step(float(std::max(0.0, local - c.fed)));
            c.fed = std::max(c.fed, local);
        }
        if (isCancelled()) {
            return;
        }
    }
}

void Spawn::stop() {
    for (Child& c : children_) {
        c.action->stop();
    }
    ActionInterval::stop();
}

std::unique_ptr<Action> Spawn::clone() const {
    return std::unique_ptr<Action>(new Spawn(*this));
}

}  // namespace engine
