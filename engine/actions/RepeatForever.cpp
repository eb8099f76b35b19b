/*
 * Owns one interval action and restarts it whenever it ends, handing the leftover time of one run
 * to the next. Start, step and stop are passed on to the inner action, and each copes with there
 * being none.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/services/Log.h"

namespace engine {

std::unique_ptr<RepeatForever> RepeatForever::create(std::unique_ptr<ActionInterval> action) {
    if (!action) {
        Log::warning("RepeatForever created without an action; it will do nothing");
    }
    return std::unique_ptr<RepeatForever>(new RepeatForever(std::move(action)));
}

RepeatForever::RepeatForever(std::unique_ptr<ActionInterval> action) : inner_(std::move(action)) {
    if (inner_) {
        inner_->setParent(this);
    }
}

// Clones the inner action, so that two wrappers never share one, and points the clone's parent at
// this wrapper instead of the other.
RepeatForever::RepeatForever(const RepeatForever& other)
    : Action(other), inner_(other.inner_ ? other.inner_->cloneInterval() : nullptr) {
    if (inner_) {
        inner_->setParent(this);
    }
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) {
        inner_->startWithTarget(target);
    }
}

float RepeatForever::step(float dt) {
    if (!inner_) {
        return 0;
    }
    float leftover = inner_->step(dt);
    // A long frame can hold several runs: with a duration of 0.1 and a dt of 0.25, two runs end
    // and the third gets 0.05. A step may cancel this action, which must then not start again.
    while (inner_->isDone() && !isCancelled()) {
        inner_->startWithTarget(target_);
        // A run this short would never use up the frame; the next one waits for the next frame.
        if (double(inner_->getDuration()) <= kTimeEpsilon) {
            break;
        }
        leftover = inner_->step(leftover);
    }
    // Nothing is left over for a following action, since this one never ends.
    return 0;
}

void RepeatForever::stop() {
    if (inner_) {
        inner_->stop();
    }
    Action::stop();
}

std::unique_ptr<Action> RepeatForever::clone() const {
    return std::unique_ptr<Action>(new RepeatForever(*this));
}

}  // namespace engine
