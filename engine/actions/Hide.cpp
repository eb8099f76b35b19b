/*
 * Turns the target's visibility off in execute; the rest only creates and copies the action.
 */
#include "engine/actions/Hide.h"

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<Hide> Hide::create() {
    return std::unique_ptr<Hide>(new Hide());
}

std::unique_ptr<Action> Hide::clone() const {
    return std::unique_ptr<Action>(new Hide(*this));
}

void Hide::execute() {
    target_->setVisible(false);
}

}  // namespace engine
