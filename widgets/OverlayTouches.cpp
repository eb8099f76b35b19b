/*
 * Both forms end in the same dispatcher call; the step makes it when the sequence gets there, not
 * when it is built.
 */
#include "widgets/OverlayTouches.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"

namespace game {

void cancelTouchesUnderOverlay() {
    engine::Director::getInstance()->getEventDispatcher()->cancelTouches();
}

std::unique_ptr<engine::FiniteTimeAction> cancelTouchesUnderOverlayStep() {
    return engine::CallFunc::create([] { cancelTouchesUnderOverlay(); });
}

}  // namespace game
