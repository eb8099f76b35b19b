/*
 * Blends from the position read at start to a fixed end, computing each step from those two points
 * alone.
 */
#include "engine/actions/MoveTo.h"

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return std::unique_ptr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // An eased t above 1 carries the target past the end: from x 0 to 100, t = 1.1 gives 110.
    target_->setPosition(start_ + (end_ - start_) * t);
}

std::unique_ptr<Action> MoveTo::clone() const {
    return std::unique_ptr<Action>(new MoveTo(*this));
}

}  // namespace engine
