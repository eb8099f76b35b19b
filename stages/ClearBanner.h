#pragma once

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace game {

// The banner a won stage shows before its panel: "start_EXX.png" growing from nothing at the
// centre of its parent, with its particles behind it.
class ClearBanner {
  public:
    static constexpr int kZOrder = 10;

    // Adds the banner to parent, which must be the size of the window, and starts its growth.
    static engine::Sprite* show(engine::Node* parent);
};

}  // namespace game
