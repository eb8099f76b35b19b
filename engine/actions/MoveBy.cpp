/*
 * Computes each position from the stored start, not from the last one, so rounding errors do not
 * add up over frames.
 */
#include "engine/actions/MoveBy.h"

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<MoveBy> MoveBy::create(float duration, Vec2 offset) {
    return std::unique_ptr<MoveBy>(new MoveBy(duration, offset));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // With an offset of (100, 0), t = 0.25 adds 25 to the starting x.
    target_->setPosition(start_ + offset_ * t);
}

std::unique_ptr<Action> MoveBy::clone() const {
    return std::unique_ptr<Action>(new MoveBy(*this));
}

}  // namespace engine
