#pragma once

#include <array>
#include <memory>

#include "engine/core/Size.h"
#include "engine/input/KeyCode.h"
#include "screens/MenuScreen.h"
#include "screens/Thumbnails.h"
#include "widgets/StageDownload.h"

namespace engine {
class Event;
class Label;
class LayerColor;
class MenuItemSprite;
class Node;
class Scene;
class Sprite;
}  // namespace engine

namespace game {

// The level selection: the ten levels of the remembered chapter as boxes, locked until the
// progress reaches them, and the level popup from which one of a level's two stages starts.
class ModeScreen : public MenuScreen {
  public:
    static constexpr int kStageCount = 2;
    static constexpr int kStarsPerStage = 3;
    // Play buttons carry the stage number: 1 hidden objects, 2 differences.
    static constexpr int kHiddenPlayTag = 1;
    static constexpr int kDiffPlayTag = 2;

    static std::unique_ptr<engine::Scene> createScene();
    ModeScreen();

    // A level box; its tag is the 0-based level index.
    void openPopUp(engine::Node* sender);
    void closePopUp(engine::Node* sender);
    void call_level_dot(engine::Node* sender);
    void openBack(engine::Node* sender);
    void backImgCall(engine::Node* sender);
    void call_popup_btn(engine::Node* sender);
    void popupBack(engine::Node* sender);
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    engine::Size winSize;
    engine::Sprite* background = nullptr;
    engine::LayerColor* exitPopup = nullptr;

    engine::LayerColor* levelPopup = nullptr;
    engine::Label* popupTitleLabel = nullptr;
    // stageStars[s][t]: star t, left to right, of stage s (0 hidden objects, 1 differences).
    std::array<std::array<engine::Sprite*, kStarsPerStage>, kStageCount> stageStars{};
    std::array<engine::Label*, kStageCount> stageScoreLabels{};
    std::array<engine::MenuItemSprite*, kStageCount> stagePlayButtons{};
    // The 1-based level the popup shows; 0 before it first opens.
    int selectedLevel = 0;
    // A play button waits here for the stage's files before the stage starts.
    std::unique_ptr<StageDownload> stageDownload;

  private:
    void buildTitle(int chapter);
    engine::MenuItemSprite* buildLevelBox(int chapter, int slot);
    void buildLevelPopup();

    Thumbnails thumbnails_;
};

}  // namespace game
