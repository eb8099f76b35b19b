/*
 * Ties keyboard input to a screen's time on the stage, forwarding released keys to the derived
 * screen's onKeyReleased.
 */
#include "screens/MenuScreen.h"

#include <memory>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"

namespace game {

void MenuScreen::onEnter() {
    Layer::onEnter();
    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    // The lambda holds this, so onExit has to remove the listener while the layer still exists.
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
        onKeyReleased(code, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(keys), this);
}

void MenuScreen::onExit() {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    Layer::onExit();
}

}  // namespace game
