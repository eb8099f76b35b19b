/*
 * Adds a growing share of a fixed angle to the rotation read at start.
 */
#include "engine/actions/RotateBy.h"

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    return std::unique_ptr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not wrapped here: from 350 by 20, the last update asks for 370.
    target_->setRotation(start_ + delta_ * t);
}

std::unique_ptr<Action> RotateBy::clone() const {
    return std::unique_ptr<Action>(new RotateBy(*this));
}

}  // namespace engine
