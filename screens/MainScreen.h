#pragma once

#include <memory>

#include "engine/core/Size.h"
#include "engine/input/KeyCode.h"
#include "screens/MenuScreen.h"

namespace engine {
class Event;
class LayerColor;
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace engine

namespace game {

// The title screen: menu music, the title dropping in, play, sound on/off, privacy policy, rate
// and share; the back key offers to leave the game.
class MainScreen : public MenuScreen {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    MainScreen();

    void playClicked(engine::Node* sender);
    void soundTapped(engine::Node* sender);
    void OpenPolicy(engine::Node* sender);
    void rateClicked(engine::Node* sender);
    void shareClicked(engine::Node* sender);
    void call_popup_btn(engine::Node* sender);
    void popupBack(engine::Node* sender);
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    engine::Size winSize;
    engine::Sprite* background = nullptr;
    engine::MenuItemSprite* playButton = nullptr;
    engine::MenuItemSprite* soundButton = nullptr;
    engine::LayerColor* exitPopup = nullptr;

  private:
    void createButtons();
};

}  // namespace game
