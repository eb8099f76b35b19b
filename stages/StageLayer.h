#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/input/KeyCode.h"
#include "widgets/StageDownload.h"
#include "widgets/TouchTargets.h"

namespace engine {
class Event;
class Label;
class LayerColor;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine

namespace game {

// What both stage scenes share: the countdown, the ready banner, the pause overlay, the
// completion panel, the rate prompt, their buttons and the back key. Each stage adds its own
// picture, HUD and rules.
class StageLayer : public engine::Layer {
  public:
    static constexpr int kTimerActionTag = 5594;
    // The HUD's bars along the bottom and top of the window: taps there are no wrong taps, and
    // the HUD's buttons reach no further.
    static constexpr float kHudBand = 90;
    static constexpr int kStageSeconds = 180;
    static constexpr int kStarCount = 5;

    // Button tags, shared by every button of the same meaning.
    static constexpr int kPauseTag = 1;
    static constexpr int kNextTag = 2;
    static constexpr int kHomeTag = 3;
    static constexpr int kResumeTag = 4;
    static constexpr int kReplayTag = 5;
    static constexpr int kMenuTag = 6;
    static constexpr int kRateLaterTag = 7;
    static constexpr int kRateTag = 8;
    static constexpr int kShareTag = 9;

    // Where the stage is. Each phase takes its own input and no other:
    //   Ready    the banner swallows every tap; the back key leaves
    //   Playing  the picture, the hints, the pause button and the back key
    //   Paused   the pause overlay's buttons and the back key
    //   Cleared  the panel's buttons once it has grown, the rate prompt and the back key
    //   Lost     the same as Cleared
    // Cleared and Lost are final: the countdown never runs again, and a stage reaches exactly
    // one of them at most once. A stage is Cleared, and its win saved, at its last find; the
    // banner and the panel follow later.
    enum class Phase { Ready, Playing, Paused, Cleared, Lost };
    Phase phase = Phase::Ready;
    bool isOver() const { return phase == Phase::Cleared || phase == Phase::Lost; }

    // The countdown: a tick every second on this layer, under kTimerActionTag.
    void StartTimer();
    void StopTimer();
    void timerCounter(engine::Node* node);

    void call_popup_btn(engine::Node* sender);
    // Scores the win saved at the last find and shows the completion panel.
    virtual void levelComplite(float dt) = 0;
    // "12-2": the level and the stage, as the completion panel shows them.
    std::string stageName() const;
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    int foundCount = 0;
    int mainLevelNo = 0;
    int wrongTapCount = 0;
    int timeLeft = kStageSeconds;
    engine::Size winSize;

    engine::Label* foundLabel = nullptr;
    engine::Label* timeLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* bestScoreLabel = nullptr;
    engine::Sprite* compTitle = nullptr;
    engine::Sprite* scoreBox = nullptr;
    engine::Sprite* highScoreBadge = nullptr;
    std::array<engine::Sprite*, kStarCount> stars{};
    engine::Sprite* readyText = nullptr;

    engine::Layer* hudLayer = nullptr;
    engine::Layer* compLayer = nullptr;
    engine::Layer* pauseLayer = nullptr;
    engine::Layer* rateLayer = nullptr;
    engine::Layer* readyLayer = nullptr;
    engine::Layer* sceneLayer = nullptr;

    engine::MenuItemSprite* pauseButton = nullptr;
    engine::MenuItemSprite* pauseHomeButton = nullptr;
    engine::MenuItemSprite* pauseReplayButton = nullptr;
    engine::MenuItemSprite* pauseMenuButton = nullptr;
    engine::MenuItemSprite* resumeButton = nullptr;
    engine::MenuItemSprite* nextButton = nullptr;
    engine::MenuItemSprite* rateButton = nullptr;
    engine::MenuItemSprite* shareButton = nullptr;
    engine::MenuItemSprite* rateNowButton = nullptr;
    engine::MenuItemSprite* rateLaterButton = nullptr;

  protected:
    explicit StageLayer(int level, const char* className);

    // 1 for the hidden-object stage, 2 for the difference stage.
    virtual int stageNumber() const = 0;
    virtual int ownSceneType() const = 0;
    // Where the panel's next button leads: (scene type, level).
    virtual std::pair<int, int> nextScene() const = 0;
    // Starts bringing the next stage's files, so that the panel's next button finds them there;
    // at the end of the stage's constructor, once nextScene() answers.
    void prefetchNextStage() const;
    // Called on every tick after the clock label is updated, before the low-time warning.
    virtual void onTick() {}
    virtual void onRatePressed();
    // The hidden-object stage asks the host to load one more ad 3 s after a game over.
    virtual bool reloadsAdLater() const = 0;
    // Disables what only the Playing phase takes (hints, the picture's objects); the pause
    // button is the shared part.
    virtual void closePlayInput() {}

    // The last find: the stage is won at this moment. The clock stops, the stage takes no more
    // play, and the best score and the progress are saved at once, so that nothing in the
    // second before the completion (the clock's last tick, the back key, the app going away)
    // can take the win back or lower it. False when the stage was over already.
    bool winStage();
    // The clear banner on parent, with levelComplite one second later.
    void showClear(engine::Node* parent);

    // Registers the key listener; stages add their touch listener themselves.
    void createKeyListener();
    void createReadyLayer();
    void startReadyAnimation();
    // The other overlays are built when first shown (a stage left early never shows them, and
    // the rate prompt shows after few stages): these do nothing once the overlay exists.
    void createPauseLayer();
    void createCompLayer();
    void createRateLayer();

    // The shared part of completing the stage: sound, ads, stars and labels of the win saved at
    // the last find. The caller shows the panel and pulses its next button.
    void completeStage();
    void gameOver();
    void requestAd();
    // Grows the panel in; its buttons take presses once it has grown.
    void showPanel();
    // Raises the rate prompt over the panel 3 s from now; while it grows neither its buttons nor
    // the panel's take presses, and the panel's are back once "later" puts it away.
    void raiseRatePrompt();
    // The next button pulses between two sizes, keeping its aspect-compensated width.
    void pulseNextButton(float large, float small);

    // A button: two sprites of one image, alone in a menu at the origin of parent.
    engine::MenuItemSprite* addButton(engine::Node* parent, const std::string& image, int tag,
                                      engine::Vec2 position, bool aspectScaled,
                                      std::function<void(engine::Node*)> callback,
                                      const std::string& name);
    // Where the HUD pieces both stages have go; they differ only in place and size.
    struct HudLayout {
        engine::Vec2 foundLabel;
        float foundFontSize;
        engine::Vec2 clockBackdrop;
        engine::Vec2 timeLabel;
        engine::Vec2 pauseButton;
    };
    // Creates hudLayer with the frame, the found counter (foundCount of total), the clock and
    // the pause button.
    void createHudBase(const HudLayout& layout, int total);
    // A hint button placed from its own size, with its use counter on a badge.
    engine::MenuItemSprite* addHintButton(const std::string& image, int tag, int count,
                                          const std::function<engine::Vec2(engine::Size)>& place,
                                          std::function<void(engine::Node*)> callback,
                                          const std::string& name, const std::string& labelName,
                                          engine::Label** countLabel);
    // Fits the touch areas of the HUD's buttons, as they rest, within the bottom bar.
    void fitHudTouchAreas(std::vector<TouchTargets::Target> buttons) const;
    // The dark full-screen colour and the transparent backdrop button every overlay starts with.
    void addOverlayBase(engine::Node* overlay, uint8_t opacity);
    engine::MenuItemSprite* popupButton(engine::Node* parent, const std::string& image, int tag,
                                        engine::Vec2 position, bool aspectScaled,
                                        const std::string& name);

    // The panel's row of buttons: game over closes the gap the next button leaves, and their
    // touch areas and presses follow the panel.
    engine::MenuItemSprite* compHomeButton = nullptr;
    engine::MenuItemSprite* compReplayButton = nullptr;
    engine::MenuItemSprite* compMenuButton = nullptr;

  private:
    // The panel's buttons as they rest, the next button pulsing between two sizes.
    void fitPanelTouchAreas(float nextSmallest, float nextLargest);
    // An overlay's buttons take presses once it has grown: while it grows they slide out from
    // the middle, under the places of the others.
    void enablePauseButtons(bool enabled);
    void enablePanelButtons(bool enabled);
    void enableRateButtons(bool enabled);

    // Builds the stage once its files are there; the player stays on this stage meanwhile.
    void startStage(int sceneType, int level);

    // The wait of the replay and next buttons for the stage's files; built when first asked.
    std::unique_ptr<StageDownload> stageDownload_;
    // The win as the last find left it, for the panel.
    int wonScore_ = 0;
    int wonBest_ = 0;
};

}  // namespace game
