#pragma once

#include "engine/core/Layer.h"
#include "engine/input/KeyCode.h"

namespace engine {
class Event;
}

namespace game {

// A menu screen's layer: it hears the keyboard while it is on the stage and drops its listeners
// when it leaves.
class MenuScreen : public engine::Layer {
  public:
    void onEnter() override;
    void onExit() override;
    virtual void onKeyReleased(engine::KeyCode code, engine::Event* event) = 0;
};

}  // namespace game
