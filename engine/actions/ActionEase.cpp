/*
 * Drives an inner interval by progress alone: the wrapper takes over its duration, keeps the clock
 * and sends each progress through ease() to the inner update(). The inner step() is not used here,
 * so the inner elapsed time and done flag do not follow the wrapper.
 */
#include "engine/actions/ActionEase.h"

#include "engine/services/Log.h"

namespace engine {

// The base is built before inner_, so the duration is read while `inner` still owns the action.
ActionEase::ActionEase(std::unique_ptr<ActionInterval> inner)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(std::move(inner)) {
    if (inner_) {
        inner_->setParent(this);
    } else {
        Log::warning("easing action created without an inner action; it will do nothing");
    }
}

ActionEase::ActionEase(const ActionEase& other)
    : ActionInterval(other), inner_(other.inner_ ? other.inner_->cloneInterval() : nullptr) {
    if (inner_) {
        inner_->setParent(this);
    }
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) {
        inner_->startWithTarget(target);
    }
}

void ActionEase::update(float t) {
    if (inner_) {
        inner_->update(ease(t));
    }
}

void ActionEase::stop() {
    if (inner_) {
        inner_->stop();
    }
    ActionInterval::stop();
}

}  // namespace engine
