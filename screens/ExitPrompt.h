#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Size.h"

namespace engine {
class LayerColor;
class Node;
}  // namespace engine

namespace game {

// The "leave the game?" prompt of the menu screens, built hidden: a dark layer over the window,
// a transparent blocker that swallows taps, the question box and its yes (tag 0) and no (tag 1)
// buttons.
class ExitPrompt {
  public:
    struct Style {
        uint8_t alpha;      // of the dark layer
        float textYOffset;  // of "exitText.png" from the window's centre
        float buttonInset;  // the buttons sit this far in from half the box's width
    };
    static constexpr int kYesTag = 0;
    static constexpr int kNoTag = 1;

    // Shows the prompt, growing after a one-second wait.
    static void open(engine::Node* prompt);
    // Hides it at once, stopping a growth still under way.
    static void close(engine::Node* prompt);
    // Yes ends the app; no hides the prompt (a growth under way is left to finish unseen).
    static void answer(engine::Node* prompt, int tag);

    // Adds the prompt to parent at z 7, invisible and at scale 0, and returns it.
    static engine::LayerColor* build(engine::Node* parent, engine::Size winSize, Style style,
                                     std::function<void(engine::Node*)> onButton,
                                     std::function<void(engine::Node*)> onBlocker);
};

}  // namespace game
