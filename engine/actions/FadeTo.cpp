/*
 * Blends opacity from the value read at start to a fixed end value, so startWithTarget has to run
 * before update.
 */
#include "engine/actions/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return std::unique_ptr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start, not at creation, so a fade that follows another begins at the opacity it
    // finds.
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // From 200 to 100, t = 0.25 gives 175.
    const float value = float(start_) + (float(end_) - float(start_)) * t;
    // Easing curves overshoot; opacity cannot.
    target_->setOpacity(uint8_t(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

std::unique_ptr<Action> FadeTo::clone() const {
    return std::unique_ptr<Action>(new FadeTo(*this));
}

}  // namespace engine
