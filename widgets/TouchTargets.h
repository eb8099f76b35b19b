#pragma once

#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace engine {
class MenuItem;
class Node;
}  // namespace engine

namespace game {

// Fingertip-sized touch areas for buttons drawn smaller: on a touch screen each button of a group
// that can be pressed at the same time takes touches over at least kFingertipDips
// device-independent pixels each way, as far as the room given and the other buttons of the group
// allow. What is drawn does not change, and no two touch areas of a group overlap.
class TouchTargets {
  public:
    static constexpr float kFingertipDips = 44;

    struct Target {
        engine::MenuItem* item = nullptr;
        // What the button draws, in window points, as it rests on the screen, or at the largest
        // it pulses to.
        engine::Rect area;
        // Window points per point of the button's own space, at that size.
        engine::Vec2 scale;
        // How much larger that is than the smallest it pulses to; its touch area shrinks with it.
        float pulse = 1;
    };

    // The button as it rests in `space`, a node that at rest lies on the window unscaled at its
    // origin (a screen's layer, an overlay once it has grown). A button that pulses gives the
    // smallest and largest scale factors it pulses between: its touch area keeps clear of the
    // others at the largest and reaches a fingertip at the smallest.
    static Target at(engine::MenuItem* item, const engine::Node* space, float smallest = 1,
                     float largest = 1);
    // Sets the touch margins of the buttons of one group, within `room` (window points); on a
    // device without a touch screen it clears them. A button that draws nothing is left as it is.
    static void fit(const std::vector<Target>& group, engine::Rect room);
    // The same within the window.
    static void fit(const std::vector<Target>& group);
    // The group as it rests in `space`, within the window.
    static void fit(const std::vector<engine::MenuItem*>& group, const engine::Node* space);
};

}  // namespace game
