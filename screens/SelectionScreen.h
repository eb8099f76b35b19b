#pragma once

#include <memory>
#include <vector>

#include "engine/core/Size.h"
#include "engine/input/KeyCode.h"
#include "screens/MenuScreen.h"
#include "screens/Thumbnails.h"

namespace engine {
class Event;
class LayerColor;
class MenuItemSprite;
class PageView;
class Scene;
class Sprite;
}  // namespace engine

namespace game {

// Chapter selection: one page per chapter with its caption, thumbnail and play button, locked
// until the saved progress reaches it.
class SelectionScreen : public MenuScreen {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    SelectionScreen();

    void bunchImgCall(engine::Node* sender);
    void backImgCall(engine::Node* sender);
    void call_popup_btn(engine::Node* sender);
    void popupBack(engine::Node* sender);
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    // A chapter opens once the stages completed in order, `level`, cover all the levels before it.
    static bool isChapterLocked(int chapter, int level);

    engine::Size winSize;
    engine::Sprite* background = nullptr;
    engine::PageView* chapterPageView = nullptr;
    engine::LayerColor* exitPopup = nullptr;

  private:
    // The pages of the chapters; returns their play buttons.
    std::vector<engine::MenuItemSprite*> createPages();
    engine::MenuItemSprite* createChapterPage(int chapter);

    Thumbnails thumbnails_;
};

}  // namespace game
