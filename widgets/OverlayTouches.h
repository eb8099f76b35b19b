#pragma once

#include <memory>

namespace engine {
class FiniteTimeAction;
}

namespace game {

// What an overlay does as it comes up over a screen: every finger already down is taken from
// what lies below it, so lifting that finger presses nothing there.
void cancelTouchesUnderOverlay();
// The same as a step of an overlay's opening sequence, for the moment it becomes touchable.
std::unique_ptr<engine::FiniteTimeAction> cancelTouchesUnderOverlayStep();

}  // namespace game
