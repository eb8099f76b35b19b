/*
 * Detaches the target from its parent in a single instant step; the action adds no state of its
 * own to copy.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<RemoveSelf> RemoveSelf::create() {
    return std::unique_ptr<RemoveSelf>(new RemoveSelf());
}

std::unique_ptr<Action> RemoveSelf::clone() const {
    return std::unique_ptr<Action>(new RemoveSelf(*this));
}

void RemoveSelf::execute() {
    target_->removeFromParent();
}

}  // namespace engine
