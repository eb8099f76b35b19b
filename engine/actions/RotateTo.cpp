/*
 * Finds the shorter signed turn at start, then counts it down towards the end angle.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::unique_ptr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod keeps the sign: from 350 to 10 it gives -340, which becomes 20. A difference of exactly
    // 180 or -180 stays as it is.
    float delta = std::fmod(end_ - target->getRotation(), 360.0f);
    if (delta > 180) {
        delta -= 360;
    } else if (delta < -180) {
        delta += 360;
    }
    delta_ = delta;
}

void RotateTo::update(float t) {
    // For that turn, t = 0 sets -10, equivalent to 350, and t = 1 sets exactly 10.
    target_->setRotation(end_ - delta_ * (1 - t));
}

std::unique_ptr<Action> RotateTo::clone() const {
    return std::unique_ptr<Action>(new RotateTo(*this));
}

}  // namespace engine
