/*
 * Turns the target's visibility on in execute; the other functions only create and copy the
 * action.
 */
#include "engine/actions/Show.h"

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<Show> Show::create() {
    return std::unique_ptr<Show>(new Show());
}

std::unique_ptr<Action> Show::clone() const {
    return std::unique_ptr<Action>(new Show(*this));
}

void Show::execute() {
    target_->setVisible(true);
}

}  // namespace engine
