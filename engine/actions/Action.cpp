/*
 * Keeps the clock that finite actions run on. An interval adds up its steps, turns the sum into a
 * progress for update() and, once over, returns the time it did not use; an instant runs execute()
 * on its first step and returns that step whole. startWithTarget() comes first, as it binds the
 * target and rewinds the progress.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/services/Log.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

FiniteTimeAction::FiniteTimeAction(float duration) : duration_(duration) {
    if (duration_ < 0) {
        Log::warning("action created with negative duration %g; using 0", double(duration));
        duration_ = 0;
    }
}

std::unique_ptr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    return std::unique_ptr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(clone().release()));
}

ActionInterval::ActionInterval(float duration) : FiniteTimeAction(duration) {}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

float ActionInterval::step(float dt) {
    if (done_) {
        return dt;
    }
    elapsed_ += double(dt);
    const double duration = double(duration_);
    // A zero duration ends here on its first step, before the division below. With a duration of
    // 0.5, 0.4 elapsed and a step of 0.2, update(1) runs and about 0.1 is left over.
    if (elapsed_ + kTimeEpsilon >= duration) {
        done_ = true;
        update(1.0f);
        return float(std::max(0.0, elapsed_ - duration));
    }
    update(float(elapsed_ / duration));
    return 0;
}

std::unique_ptr<ActionInterval> ActionInterval::cloneInterval() const {
    return std::unique_ptr<ActionInterval>(static_cast<ActionInterval*>(clone().release()));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

float ActionInstant::step(float dt) {
    if (!done_) {
        // Set before the call, so that a step made from inside execute() cannot run it twice.
        done_ = true;
        execute();
    }
    return dt;
}

}  // namespace engine
