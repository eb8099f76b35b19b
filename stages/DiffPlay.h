#pragma once

#include <array>
#include <memory>

#include "stages/StageLayer.h"

namespace engine {
class Scene;
class Touch;
}  // namespace engine

namespace game {

// The second stage of a level: two halves of one picture with ten differences to tap.
class DiffPlay : public StageLayer {
  public:
    static constexpr int kMaxDifferences = 10;

    static std::unique_ptr<engine::Scene> scene(int level);
    explicit DiffPlay(int level);

    void initDiff();
    void createAllListener();
    void createHudLayer();

    bool onTouchBeganDiff(engine::Touch* touch);
    void checkDiffComplite(engine::Node* node);
    void call_hint(engine::Node* sender);
    void levelComplite(float dt) override;
    // Marks difference i on both halves, as a find or a hint does.
    void markDifference(int i);

    int diffCount = kMaxDifferences;
    int hiddenSub = 0;
    int hintCount = 0;
    int timeBarSegments = 20;
    engine::Label* hintCountLabel = nullptr;
    engine::MenuItemSprite* hintButton = nullptr;
    std::array<engine::Sprite*, 20> timeBar{};
    std::array<engine::Sprite*, 11> leftBoxes{};
    std::array<engine::Sprite*, 11> rightBoxes{};

  protected:
    int stageNumber() const override { return 2; }
    int ownSceneType() const override;
    std::pair<int, int> nextScene() const override;
    void onTick() override;
    void onRatePressed() override;
    bool reloadsAdLater() const override { return false; }
    void closePlayInput() override;

  private:
    bool isFound(int i) const;
    void showTimeBar(bool includeEqual);
};

}  // namespace game
