/*
 * Blends a percentage from the value found at start to a fixed one; without a ProgressTimer as
 * target, update does nothing.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/nodes/ProgressTimer.h"
#include "engine/services/Log.h"

namespace engine {

std::unique_ptr<ProgressTo> ProgressTo::create(float duration, float percent) {
    return std::make_unique<ProgressTo>(duration, percent);
}

ProgressTo::ProgressTo(float duration, float percent) : ActionInterval(duration), to_(percent) {}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = dynamic_cast<ProgressTimer*>(target);
    if (timer_) {
        // Read anew at each start, so a second run on an unchanged timer begins at the end value
        // and moves nothing.
        from_ = timer_->getPercentage();
    } else if (!warned_) {
        warned_ = true;
        Log::warning("ProgressTo on '%s', which is not a ProgressTimer: ignored",
                     target ? target->typeName() : "(null)");
    }
}

void ProgressTo::update(float t) {
    if (timer_) {
        // From 20 to 80, t = 0.5 gives 50.
        timer_->setPercentage(from_ + (to_ - from_) * t);
    }
}

std::unique_ptr<Action> ProgressTo::clone() const {
    // The copy gets neither timer nor start value; both are set when it is started itself.
    auto copy = create(duration_, to_);
    copy->setTag(getTag());
    return copy;
}

}  // namespace engine
