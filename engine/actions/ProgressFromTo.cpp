/*
 * Drives a percentage between two fixed values; the cast made at start decides whether update has
 * anything to do.
 */
#include "engine/actions/ProgressFromTo.h"

#include "engine/nodes/ProgressTimer.h"
#include "engine/services/Log.h"

namespace engine {

std::unique_ptr<ProgressFromTo> ProgressFromTo::create(float duration, float from, float to) {
    return std::make_unique<ProgressFromTo>(duration, from, to);
}

ProgressFromTo::ProgressFromTo(float duration, float from, float to)
    : ActionInterval(duration), from_(from), to_(to) {}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Repeated at each start, so a target of another type clears the timer of an earlier run.
    timer_ = dynamic_cast<ProgressTimer*>(target);
    // warned_ outlives a restart, so a repeated action does not log on every run.
    if (!timer_ && !warned_) {
        warned_ = true;
        Log::warning("ProgressFromTo on '%s', which is not a ProgressTimer: ignored",
                     target ? target->typeName() : "(null)");
    }
}

void ProgressFromTo::update(float t) {
    if (timer_) {
        timer_->setPercentage(from_ + (to_ - from_) * t);
    }
}

std::unique_ptr<Action> ProgressFromTo::clone() const {
    // Built from the settings alone, so the copy has no timer and has not warned yet; the tag must
    // be carried over separately.
    auto copy = create(duration_, from_, to_);
    copy->setTag(getTag());
    return copy;
}

}  // namespace engine
