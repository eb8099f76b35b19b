#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "stages/StageLayer.h"

namespace engine {
class MenuItem;
class ParticleSystem;
class Scene;
class Touch;
}  // namespace engine

namespace game {

// The first stage of a level: ten objects hidden in a picture that can be dragged and
// pinch-zoomed, five of them listed at a time.
class HiddenPlay : public StageLayer {
  public:
    static constexpr int kObjectCount = 10;
    static constexpr int kListSlots = 5;
    static constexpr int kUnlistedTag = 20;

    static std::unique_ptr<engine::Scene> scene(int level);
    explicit HiddenPlay(int level);

    void initHiddenObj();
    void createAllListener();
    void createHudLayer();

    void onTouchBeganHiddenObj(const std::vector<engine::Touch*>& touches);
    void onTouchMovedHiddenObj(const std::vector<engine::Touch*>& touches);
    void onTouchEndedHiddenObj(const std::vector<engine::Touch*>& touches);
    void onTouchCancelledHiddenObj(const std::vector<engine::Touch*>& touches);

    void disObjTouch(engine::Node* sender);
    void addNewHiddenDisObj(int slot);
    void checkHiddenComplite(engine::Node* node);
    void call_hint(engine::Node* sender);
    void disObjTouchBack(engine::Node* sender);
    void levelComplite(float dt) override;

    // Objects the level really has (the data file or the atlas may lack some).
    int objectCount() const { return objectCount_; }

    bool pinchAnchorSet = false;
    bool twoFingerMode = false;
    int activeTouches = 0;
    engine::Vec2 touchStartPoint;
    engine::Vec2 firstFingerPoint;
    engine::Vec2 secondFingerPoint;
    engine::Vec2 lastTouchPoint;
    int hint1Count = 0;
    int hint2Count = 0;
    int hint3Count = 0;
    int hiddenMain = 0;
    int hiddenSub = 0;
    engine::Label* hint1CountLabel = nullptr;
    engine::Label* hint2CountLabel = nullptr;
    engine::Label* hint3CountLabel = nullptr;
    engine::MenuItemSprite* hint1Button = nullptr;
    engine::MenuItemSprite* hint2Button = nullptr;
    engine::MenuItemSprite* hint3Button = nullptr;
    std::array<engine::Vec2, kListSlots> listSlotPositions{};
    std::array<engine::MenuItemSprite*, kObjectCount> listItems{};
    std::array<engine::Sprite*, kListSlots> listBoxes{};
    std::array<engine::ParticleSystem*, 20> blastParticles{};
    std::array<engine::ParticleSystem*, 20> starParticles{};
    engine::Sprite* hintCover = nullptr;
    bool hintPickPending = false;

  protected:
    int stageNumber() const override { return 1; }
    int ownSceneType() const override;
    std::pair<int, int> nextScene() const override;
    bool reloadsAdLater() const override { return true; }
    void closePlayInput() override;

  private:
    void markObject(int index);
    // The HUD's buttons with the list's entries where they rest in their slots.
    void fitHintAndListTouchAreas();
    void panBy(engine::Vec2 delta);
    // Puts the pivot of the picture's scaling at anchor without moving the picture.
    void movePivot(engine::Vec2 anchor);
    void clampEdges();
    std::string atlasName() const;

    // The picture's objects, by object index; null where the level lacks the object.
    std::array<engine::MenuItem*, kObjectCount> objects_{};
    int objectCount_ = 0;
    bool clearShown_ = false;
};

}  // namespace game
