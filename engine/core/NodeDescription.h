#pragma once

#include <array>
#include <optional>
#include <string>

namespace engine {

// What a state dump shows of one node, leaving out what does not apply to its kind.
struct NodeDescription {
    std::string type;
    std::string name;
    int tag = -1;
    int z = 0;
    float x = 0, y = 0;
    float anchorX = 0, anchorY = 0;
    float width = 0, height = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    // The content rectangle in window points (axis-aligned bounds): where a player sees it.
    float worldMinX = 0, worldMinY = 0, worldMaxX = 0, worldMaxY = 0;
    bool visible = true;
    int opacity = 255;
    size_t actions = 0;
    std::optional<std::string> image;
    std::optional<std::string> text;
    std::optional<std::string> color;  // "#rrggbb", for nodes whose colour shows
    std::optional<bool> enabled;
    // How far a menu item's touch area reaches past its content on the left, bottom, right and
    // top, in its own space; none when it reaches no further.
    std::optional<std::array<float, 4>> touchMargin;
    std::optional<float> percentage;
};

}  // namespace engine
