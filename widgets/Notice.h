#pragma once

#include <string>

namespace engine {
class Node;
}

namespace game {

// A line of text the game shows for a moment at the top of whatever screen runs (the share
// text went to the clipboard). It takes no touch, lies above every overlay and fades away by
// itself; a new notice takes the place of the one still shown.
class Notice {
  public:
    static constexpr float kShownSeconds = 2.5f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kZOrder = 1000;

    // The notice on the running scene; null when no scene runs.
    static engine::Node* show(const std::string& text);
};

}  // namespace game
