#pragma once

#include <functional>
#include <string>

#include "engine/core/Vec2.h"

namespace engine {
class MenuItemSprite;
class Node;
}  // namespace engine

namespace game {

// A button as the screens and the stages build it: two sprites of one image (normal and pressed),
// an optional disabled image, alone in a menu at the origin of parent, so its position is in
// parent's space.
engine::MenuItemSprite* addMenuButton(engine::Node* parent, const std::string& image, int tag,
                                      engine::Vec2 position,
                                      std::function<void(engine::Node*)> callback,
                                      const std::string& name,
                                      const std::string& disabledImage = "");

// The transparent button an overlay lays over everything below it, centred on the window: it
// catches every tap that misses the overlay's own buttons. Its image is "mainBG.jpg" at opacity
// 0, but its touch area is the window whatever size that image has.
engine::MenuItemSprite* addWindowBlocker(engine::Node* parent, int tag,
                                         std::function<void(engine::Node*)> callback,
                                         const std::string& name);

}  // namespace game
