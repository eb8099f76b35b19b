/*
 * Runs the frame around a timed stage: the HUD with its clock, the ready, pause, end-of-stage and
 * rating overlays, and the buttons that lead on to other scenes. The shared state is `phase`: the
 * countdown takes time off while it is Playing, and winStage and gameOver each end the stage,
 * refusing if it is already over. The HUD must be built before the clock starts, and winStage must
 * run before completeStage, which shows the score it worked out. Overlays wait at scale 0 and have
 * their buttons enabled once they have grown. The pause button and the overlays' buttons meet in
 * call_popup_btn, which picks the action by tag.
 */
#include "stages/StageLayer.h"

#include <cstdio>

#include "app/GameController.h"
#include "app/LevelNames.h"
#include "app/SavedKeys.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"
#include "platform/Extras.h"
#include "stages/ClearBanner.h"
#include "widgets/MenuButton.h"
#include "widgets/OverlayTouches.h"

namespace game {
namespace {

using engine::Vec2;

// The centre of the score frames' number field lies this far below the frame's centre; a line
// of digits placed lower rests on the field's bottom edge.
constexpr float kScoreBelowFrameCentre = 8;

// Minutes are not wrapped into hours and take more digits when needed: 125 gives "02:05" and 6000
// gives "100:00". The buffer holds the result for the largest int.
std::string clockText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string starImage(bool lit) {
    return lit ? "level_screen_star_1.png" : "level_screen_star_0.png";
}

}  // namespace

StageLayer::StageLayer(int level, const char* className) : mainLevelNo(level) {
    setName(className);
    winSize = engine::Director::getInstance()->getWinSize();
}

// With aspectScaled the x scale alone is replaced, so the button keeps its height. Code that later
// animates the scale has to multiply x by buttonScaleX again, as pulseNextButton does.
engine::MenuItemSprite* StageLayer::addButton(engine::Node* parent, const std::string& image,
                                              int tag, Vec2 position, bool aspectScaled,
                                              std::function<void(engine::Node*)> callback,
                                              const std::string& name) {
    auto* button = addMenuButton(parent, image, tag, position, std::move(callback), name);
    if (aspectScaled) {
        button->setScaleX(GameController::getInstance()->buttonScaleX);
    }
    return button;
}

// foundCount and timeLeft supply the first texts, so they must hold their starting values before
// this runs. The later steps depend on it: addHintButton adds to hudLayer, timerCounter writes to
// timeLabel, and winStage and gameOver disable pauseButton.
void StageLayer::createHudBase(const HudLayout& layout, int total) {
    const float W = winSize.width;
    const float H = winSize.height;
    auto layer = engine::Layer::create();
    layer->setName("hudLayer");
    // The parent takes ownership and the member keeps a plain pointer. Order 3 places the HUD
    // below the pause and rate overlays at 8 and the ready overlay at 10.
    hudLayer = addChild(std::move(layer), 3);

    auto frame = engine::Sprite::create("diff_Fream.png");
    frame->setName("frame");
    frame->setPosition(W / 2, H / 2);
    hudLayer->addChild(std::move(frame), 0);

    auto found =
        engine::Label::createWithTTF(std::to_string(foundCount) + "/" + std::to_string(total),
                                     "Roboto-Medium.ttf", layout.foundFontSize);
    found->setName("foundLabel");
    found->setPosition(layout.foundLabel);
    // Narrowed as the clock is, so that its digits keep their shape however wide the frame.
    found->setScaleX(GameController::getInstance()->buttonScaleX);
    foundLabel = hudLayer->addChild(std::move(found));

    auto clockBack = engine::Sprite::create("penal_time.png");
    clockBack->setName("clockBackdrop");
    clockBack->setPosition(layout.clockBackdrop);
    clockBack->setScaleX(GameController::getInstance()->buttonScaleX);
    hudLayer->addChild(std::move(clockBack));

    auto time = engine::Label::createWithTTF(clockText(timeLeft), "Roboto-Medium.ttf", 18);
    time->setName("timeLabel");
    time->setPosition(layout.timeLabel);
    // Narrowed with its backdrop, so that the digits keep their shape and stay on it however
    // wide the frame.
    time->setScaleX(GameController::getInstance()->buttonScaleX);
    timeLabel = hudLayer->addChild(std::move(time));

    pauseButton = popupButton(hudLayer, "paused-button.png", kPauseTag, layout.pauseButton, true,
                              "pauseButton");
}

// `place` receives the image's size before any narrowing and returns the button's position, so a
// caller can align it by its own edges. The label showing the count comes back through countLabel,
// for the caller to update as hints are used or gained.
engine::MenuItemSprite* StageLayer::addHintButton(const std::string& image, int tag, int count,
                                                  const std::function<Vec2(engine::Size)>& place,
                                                  std::function<void(engine::Node*)> callback,
                                                  const std::string& name,
                                                  const std::string& labelName,
                                                  engine::Label** countLabel) {
    // This sprite serves to measure the image and is then dropped, because the position is needed
    // before the button exists.
    const engine::Size own = engine::Sprite::create(image)->getContentSize();
    auto* button = addButton(hudLayer, image, tag, place(own), true, std::move(callback), name);
    auto badge = engine::Sprite::create("displayBox.png");
    badge->setName(name + ".badge");
    // Measured in the button's own coordinates, so the badge moves with the button and is narrowed
    // along with it.
    badge->setPosition(16, 8);
    badge->setScale(0.8f);
    const engine::Size b = badge->getContentSize();
    auto label = engine::Label::createWithTTF(std::to_string(count), "arial.ttf", 20);
    label->setName(labelName);
    label->setTextColor({0, 0, 0, 255});
    // Centred in the badge's unscaled size, less one point in x: in a badge 40 wide the number
    // sits at x 19. The badge's 0.8 scale then applies to the number too.
    label->setPosition(b.width * 0.5f - 1, b.height * 0.5f);
    *countLabel = button->addChild(std::move(badge), 10)->addChild(std::move(label));
    return button;
}

// A button made here needs no handler of its own, but its tag must have a branch in
// call_popup_btn; with any other tag a press just clicks.
engine::MenuItemSprite* StageLayer::popupButton(engine::Node* parent, const std::string& image,
                                                int tag, Vec2 position, bool aspectScaled,
                                                const std::string& name) {
    return addButton(
        parent, image, tag, position, aspectScaled,
        [this](engine::Node* sender) { call_popup_btn(sender); }, name);
}

// Goes in before the overlay's own buttons. The blocker over the window carries kInvalidTag rather
// than a button's tag, so call_popup_btn has nothing to do for it beyond the click sound.
void StageLayer::addOverlayBase(engine::Node* overlay, uint8_t opacity) {
    auto dim = engine::LayerColor::create({0, 0, 0, opacity});
    dim->setName("dim");
    overlay->addChild(std::move(dim));
    addWindowBlocker(
        overlay, engine::Node::kInvalidTag,
        [this](engine::Node* sender) { call_popup_btn(sender); }, "backdrop");
}

void StageLayer::createKeyListener() {
    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
        onKeyReleased(code, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(keys), this);
}

void StageLayer::createReadyLayer() {
    auto layer = engine::Layer::create();
    layer->setName("readyLayer");
    // The plain pointer is taken while the layer is still held here; after the move into addChild
    // the local is empty. The other overlays are built the same way.
    readyLayer = layer.get();
    addOverlayBase(readyLayer, 235);
    auto text = engine::Sprite::create("start_READY.png");
    text->setName("readyText");
    text->setPosition(winSize.width * 0.5f, winSize.height * 0.5f);
    readyText = readyLayer->addChild(std::move(text));
    addChild(std::move(layer), 10);
}

void StageLayer::startReadyAnimation() {
    using namespace engine;
    readyText->runAction(
        Sequence::create(DelayTime::create(1.0f),
                         Spawn::create(ScaleTo::create(0.8f, 20.0f), FadeOut::create(1.0f))));
    readyLayer->runAction(Sequence::create(DelayTime::create(2.0f), ScaleTo::create(0.0f, 0.0f),
                                           Hide::create(), CallFunc::create([this] {
                                               // Until this moment a press on pause is refused, as
                                               // call_popup_btn requires Playing. timerCounter
                                               // requires it too and would otherwise end the
                                               // countdown at its first tick.
                                               phase = Phase::Playing;
                                               StartTimer();
                                           })));
}

// Built at the first pause and kept for later ones; the early return stops a second pause from
// stacking another overlay over the first.
void StageLayer::createPauseLayer() {
    if (pauseLayer) {
        return;
    }
    auto layer = engine::Layer::create();
    layer->setName("pauseLayer");
    pauseLayer = layer.get();
    addOverlayBase(pauseLayer, 235);
    const float cx = winSize.width * 0.5f;
    auto box = engine::Sprite::create("paused_box.png");
    box->setName("pauseBox");
    box->setPosition(cx, winSize.height * 0.5f + 10);
    pauseLayer->addChild(std::move(box));
    auto title = engine::Sprite::create("paused_paused.png");
    title->setName("pauseTitle");
    title->setPosition(cx, 593);
    pauseLayer->addChild(std::move(title));
    pauseHomeButton =
        popupButton(pauseLayer, "homePlay.png", kHomeTag, {cx, 235}, true, "pauseHomeButton");
    resumeButton =
        popupButton(pauseLayer, "resume.png", kResumeTag, {cx, 490}, true, "resumeButton");
    pauseReplayButton =
        popupButton(pauseLayer, "replay.png", kReplayTag, {cx, 400}, true, "pauseReplayButton");
    pauseMenuButton =
        popupButton(pauseLayer, "menuBtn.png", kMenuTag, {cx, 315}, true, "pauseMenuButton");
    // Fitted once, since nothing here moves these four buttons afterwards.
    TouchTargets::fit({pauseHomeButton, resumeButton, pauseReplayButton, pauseMenuButton},
                      pauseLayer);
    pauseLayer->setVisible(false);
    // Scale 0 is the starting point for the growth that call_popup_btn runs on a pause.
    pauseLayer->setScale(0);
    addChild(std::move(layer), 8);
}

// Both endings use this panel. It is built as for a won stage, and gameOver then rearranges it for
// a lost one; showPanel makes it visible in either case.
void StageLayer::createCompLayer() {
    if (compLayer) {
        return;
    }
    auto layer = engine::Layer::create();
    layer->setName("compLayer");
    compLayer = layer.get();
    addOverlayBase(compLayer, 235);
    const float cx = winSize.width * 0.5f;
    auto box = engine::Sprite::create("level_screen_box.png");
    box->setName("compBox");
    box->setPosition(cx, winSize.height * 0.5f - 20);
    compLayer->addChild(std::move(box));

    auto title = engine::Sprite::create("levelcompletedtex.png");
    title->setName("compTitle");
    title->setPosition(cx, 583);
    compTitle = compLayer->addChild(std::move(title));

    auto levelLabel = engine::Label::createWithTTF(stageName(), "Roboto-Medium.ttf", 25);
    levelLabel->setName("levelLabel");
    levelLabel->setPosition(cx, 500);
    compLayer->addChild(std::move(levelLabel));

    // A frame with its number: the score and the best score.
    auto addScoreRow = [&](const char* image, const char* frameName, float y, const char* labelName,
                           engine::Label** label) {
        auto frame = engine::Sprite::create(image);
        frame->setName(frameName);
        frame->setPosition(cx + 45, y);
        frame->setScaleX(GameController::getInstance()->buttonScaleX);
        auto* framed = compLayer->addChild(std::move(frame));
        // The number is a sibling of its frame, not a child, so it needs its own position and
        // narrowing, and gameOver has to hide the two separately. For the row at y 345 the number
        // is placed at 337.
        auto number = engine::Label::createWithTTF("0", "Roboto-Medium.ttf", 25);
        number->setName(labelName);
        // Narrowed with the frame, so that four digits keep their shape and stay inside it.
        number->setPosition(cx + 40, y - kScoreBelowFrameCentre);
        number->setScaleX(GameController::getInstance()->buttonScaleX);
        *label = compLayer->addChild(std::move(number));
        return framed;
    };
    scoreBox =
        addScoreRow("level_screen_score-box.png", "scoreBox", 345, "scoreLabel", &scoreLabel);
    highScoreBadge = addScoreRow("popup_high-score.png", "highScoreBadge", 440, "bestScoreLabel",
                                 &bestScoreLabel);

    // The panel's home, replay and menu buttons act as the pause overlay's buttons of the same
    // image because they carry the same tags.
    compHomeButton =
        popupButton(compLayer, "homePlay.png", kHomeTag, {cx, 185}, true, "compHomeButton");
    compReplayButton =
        popupButton(compLayer, "replay.png", kReplayTag, {cx - 155, 255}, true, "compReplayButton");
    nextButton = popupButton(compLayer, "next.png", kNextTag, {cx, 255}, true, "nextButton");
    compMenuButton =
        popupButton(compLayer, "menuBtn.png", kMenuTag, {cx + 155, 255}, true, "compMenuButton");
    rateButton = popupButton(compLayer, "rate.png", kRateTag, {690, 430}, true, "rateButton");
    shareButton = popupButton(compLayer, "share.png", kShareTag, {690, 335}, true, "shareButton");

    auto plate = engine::Sprite::create(stageNumber() == 1 ? "level_screen_popup_img_0.png"
                                                           : "level_screen_popup_img_1.png");
    plate->setName("starPlate");
    plate->setPosition(375, 383);
    auto* plateRaw = compLayer->addChild(std::move(plate), 0);
    for (int k = 0; k < kStarCount; ++k) {
        auto star = engine::Sprite::create(starImage(false));
        star->setName("stars[" + std::to_string(k) + "]");
        const float w = star->getContentSize().width;
        // The first star sits at w / 0.9 and the next ones follow w / 1.1 apart. For a star 99
        // wide that gives x 110, 200, 290: steps of 90, so neighbours overlap by 9.
        const float kw = float(k) * w;
        star->setPosition(float(double(w) / 0.9 + double(kw) / 1.1), 45);
        stars[size_t(k)] = plateRaw->addChild(std::move(star));
    }
    // Touch areas are not fitted here, because the row differs by outcome: gameOver fits them
    // after moving the buttons, and pulseNextButton fits them for the pulse.
    compLayer->setScale(0);
    compLayer->setVisible(false);
    addChild(std::move(layer), 3);
}

// Built on the first call and left invisible at scale 0 with its buttons disabled; raiseRatePrompt
// brings it up.
void StageLayer::createRateLayer() {
    if (rateLayer) {
        return;
    }
    auto layer = engine::Layer::create();
    layer->setName("rateLayer");
    rateLayer = layer.get();
    rateLayer->setVisible(false);
    addOverlayBase(rateLayer, 150);
    auto bg = engine::Sprite::create("rate-bg.png");
    bg->setName("rateBackground");
    bg->setPosition(winSize.width * 0.5f, winSize.height * 0.5f);
    // Read before the move on the next line, after which bg no longer points to the sprite.
    const double bw = bg->getContentSize().width;
    rateLayer->addChild(std::move(bg));
    const double laterH = engine::Sprite::create("rate_later.png")->getContentSize().height;
    // Both buttons are placed from half the background's width, 90 to either side, and 2.6 times
    // their own image height up. With a background 600 wide and images 50 high, "later" is at
    // (390, 130) and "now" at (210, 130).
    rateLaterButton =
        popupButton(rateLayer, "rate_later.png", kRateLaterTag,
                    Vec2(float(bw * 0.5 + 90), float(laterH * 2.6)), true, "rateLaterButton");
    const double nowH = engine::Sprite::create("rate_now.png")->getContentSize().height;
    rateNowButton =
        popupButton(rateLayer, "rate_now.png", kRateTag,
                    Vec2(float(bw * 0.5 - 90), float(nowH * 2.6)), true, "rateNowButton");
    TouchTargets::fit({rateLaterButton, rateNowButton}, rateLayer);
    enableRateButtons(false);
    rateLayer->setScale(0);
    addChild(std::move(layer), 8);
}

// A countdown already running is stopped first, as two together would take two seconds off per
// second. The first tick comes a full second after the start, so the part of a second that had
// passed before a pause is not counted.
void StageLayer::StartTimer() {
    StopTimer();
    auto tick = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(1.0f),
        engine::CallFuncN::create([this](engine::Node* node) { timerCounter(node); })));
    // StopTimer finds the countdown by this tag alone.
    tick->setTag(kTimerActionTag);
    runAction(std::move(tick));
}

// Must be harmless when no countdown runs, since StartTimer calls it first in any case.
void StageLayer::StopTimer() {
    stopActionByTag(kTimerActionTag);
}

// One second of play. The order matters: the new time is stored and shown, then onTick runs and
// sees it, and the end of time is tested last.
void StageLayer::timerCounter(engine::Node*) {
    if (phase != Phase::Playing) {
        StopTimer();
        return;
    }
    GameController* gc = GameController::getInstance();
    const int t = timeLeft - 1;
    timeLeft = t < 0 ? 0 : t;
    timeLabel->setString(clockText(timeLeft));
    onTick();
    // The warning sounds at 5, 4, 3, 2 and 1; at 0 gameOver plays its own sound instead.
    if (timeLeft >= 1 && timeLeft <= 5) {
        gc->playSFX("timelow.mp3");
    }
    // gameOver checks isOver itself, so a stage that already ended during onTick is not ended
    // again.
    if (timeLeft == 0) {
        gameOver();
    }
}

// Returns true for the call that wins the stage and false once it is over, so a caller can start
// its closing effects on true alone. Score and progress are stored here, ahead of any banner or
// panel, and so do not depend on the player staying to watch them. completeStage later shows
// wonScore_ and wonBest_.
bool StageLayer::winStage() {
    if (isOver()) {
        return false;
    }
    phase = Phase::Cleared;
    StopTimer();
    pauseButton->setEnabled(false);
    closePlayInput();

    GameController* gc = GameController::getInstance();
    // Nine points per second left: 40 seconds give 360.
    wonScore_ = int(double(timeLeft) * 9.0);
    const std::string key = keys::subScoreKey(mainLevelNo, stageNumber());
    // The present score is passed as the fallback, so a stage with no stored best compares equal
    // below and the `>=` stores its first score, even 0. With 360 stored, a score of 270 leaves
    // the best at 360.
    wonBest_ = gc->getIntegerForKey(key.c_str(), wonScore_);
    if (wonScore_ >= wonBest_) {
        gc->setIntegerForKey(key.c_str(), wonScore_);
        wonBest_ = wonScore_;
    }
    // Stages complete in order, two to a level: this one moves the progress on only when it is
    // the next to complete.
    const int inOrder = LevelNames::stageInOrder(mainLevelNo, stageNumber());
    // With progress 4, completing stage 5 stores 5; replaying stage 3 changes nothing, so progress
    // cannot drop.
    if (gc->getLevelProgress() == inOrder - 1) {
        gc->setIntegerForKey(keys::kLevel, inOrder);
    }
    return true;
}

// The panel does not come up at once: levelComplite, which the stage overrides, runs 1 second
// later so that the banner can be seen first.
void StageLayer::showClear(engine::Node* parent) {
    ClearBanner::show(parent);
    scheduleOnce([this](float dt) { levelComplite(dt); }, 1.0f, "levelComplite");
}

// Ends the stage as lost, without storing a score or progress. The panel must exist before its
// parts are moved, hence createCompLayer ahead of the layout changes.
void StageLayer::gameOver() {
    if (isOver()) {
        return;
    }
    phase = Phase::Lost;
    StopTimer();
    pauseButton->setEnabled(false);
    closePlayInput();
    createCompLayer();
    GameController* gc = GameController::getInstance();
    gc->playSFX("game_over.mp3");
    // These are relative moves, from x 690 to 660, and hold because the isOver check lets this
    // code run once per stage.
    rateButton->setPositionX(rateButton->getPositionX() - 30);
    shareButton->setPositionX(shareButton->getPositionX() - 30);
    compTitle->setTexture("popup_gameover.png");
    // Hidden by scale rather than removed, because fitPanelTouchAreas and enablePanelButtons still
    // use nextButton.
    for (engine::Node* n : std::initializer_list<engine::Node*>{
             nextButton, scoreBox, highScoreBadge, scoreLabel, bestScoreLabel}) {
        n->setScale(0);
    }
    // Without the next button the row closes up: replay and menu meet in the middle.
    const float cx = winSize.width * 0.5f;
    // 77.5 to either side leaves the two buttons 155 apart, the same spacing the row of three has.
    compReplayButton->setPositionX(cx - 77.5f);
    compMenuButton->setPositionX(cx + 77.5f);
    // The buttons' touch areas follow the row as it now is; a won stage's follow its pulse.
    fitPanelTouchAreas(1, 1);
    showPanel();
    requestAd();
    if (reloadsAdLater()) {
        runAction(
            engine::Sequence::create(engine::DelayTime::create(3.0f), engine::CallFunc::create([] {
                                         GameController::getInstance()->getExtras().loadAds(2);
                                     })));
    }
}

void StageLayer::requestAd() {
    Extras& extras = GameController::getInstance()->getExtras();
    extras.showAds(2);
    extras.loadAds(2);
}

// The two factors are the smallest and largest scale the next button will take, so its area suits
// the whole pulse; 1 and 1 mean it stays still. Call this again after moving a panel button.
void StageLayer::fitPanelTouchAreas(float nextSmallest, float nextLargest) {
    std::vector<TouchTargets::Target> buttons{
        TouchTargets::at(nextButton, compLayer, nextSmallest, nextLargest)};
    for (engine::MenuItemSprite* button :
         {compHomeButton, compReplayButton, compMenuButton, rateButton, shareButton}) {
        buttons.push_back(TouchTargets::at(button, compLayer));
    }
    TouchTargets::fit(buttons);
}

// The list is taken by value because the pause button is added to it. The areas are confined to a
// strip across the window from y 0 up to kHudBand, leaving touches beyond it to the picture.
void StageLayer::fitHudTouchAreas(std::vector<TouchTargets::Target> buttons) const {
    buttons.push_back(TouchTargets::at(pauseButton, hudLayer));
    TouchTargets::fit(buttons, engine::Rect(0, 0, winSize.width, kHudBand));
}

// Needs createCompLayer first. The buttons stay disabled for 1.5 seconds, the 1-second wait plus
// the 0.5 of growth, so a tap meant for the stage cannot press one. Touches are cancelled now and
// once more just before the growth, since new ones can begin during the wait.
void StageLayer::showPanel() {
    compLayer->setVisible(true);
    compLayer->setScale(0);
    enablePanelButtons(false);
    cancelTouchesUnderOverlay();
    compLayer->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.0f), cancelTouchesUnderOverlayStep(),
                                 engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)),
                                 engine::CallFunc::create([this] { enablePanelButtons(true); })));
}

// Needs the end-of-stage panel, whose buttons it disables. They stay usable for the 3 seconds
// before the prompt grows. That wait also outlasts the 1.5 seconds of showPanel, so when both
// start together, its enabling of the buttons comes first and does not undo the disabling here.
void StageLayer::raiseRatePrompt() {
    createRateLayer();
    rateLayer->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.0f, 0.0f), engine::Show::create(),
                                 engine::DelayTime::create(3.0f), engine::CallFunc::create([this] {
                                     cancelTouchesUnderOverlay();
                                     enablePanelButtons(false);
                                 }),
                                 engine::ScaleTo::create(0.2f, 1.0f),
                                 engine::CallFunc::create([this] { enableRateButtons(true); })));
}

// Uses all six pointers without a check, so createCompLayer must have run.
void StageLayer::enablePanelButtons(bool enabled) {
    for (engine::MenuItemSprite* button :
         {compHomeButton, compReplayButton, nextButton, compMenuButton, rateButton, shareButton}) {
        button->setEnabled(enabled);
    }
}

void StageLayer::enablePauseButtons(bool enabled) {
    for (engine::MenuItemSprite* button :
         {pauseHomeButton, resumeButton, pauseReplayButton, pauseMenuButton}) {
        button->setEnabled(enabled);
    }
}

void StageLayer::enableRateButtons(bool enabled) {
    rateLaterButton->setEnabled(enabled);
    rateNowButton->setEnabled(enabled);
}

// ScaleTo sets the scale outright, so x must carry the narrowing or the button would widen at the
// first beat. With large 1.1 and an aspect of 0.9 it grows to 0.99 by 1.1. One beat out and back
// takes a second.
void StageLayer::pulseNextButton(float large, float small) {
    fitPanelTouchAreas(small, large);
    const float aspect = GameController::getInstance()->buttonScaleX;
    nextButton->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, large * aspect, large),
                                 engine::ScaleTo::create(0.5f, small * aspect, small))));
}

// Fills the panel for a won stage from the results winStage left; raising it is the separate step
// showPanel.
void StageLayer::completeStage() {
    createCompLayer();
    GameController* gc = GameController::getInstance();
    gc->playSFX("levelcompleted.mp3");
    requestAd();
    for (int i = 0; i < kStarCount; ++i) {
        engine::Sprite* star = stars[size_t(i)];
        // Stars follow the best score, not the one just made, and need more than 5, 205, 405 and
        // so on. A best of 360 lights the first two; 9, from one second left, is enough for the
        // first, and 0 lights none.
        const bool lit = wonBest_ > 5 + 200 * i;
        // A sprite is created just for its frame, so the star node keeps its place on the plate.
        star->setSpriteFrame(engine::Sprite::create(starImage(lit))->getSpriteFrame());
        star->setScale(0);
        std::vector<std::unique_ptr<engine::FiniteTimeAction>> steps;
        // The first star waits 1.5 seconds, the time showPanel needs to bring the panel to full
        // size, and each later one 0.2 more. A star overshoots to 1.2, where a lit one sounds,
        // then settles at 1.
        steps.push_back(engine::DelayTime::create(1.5f + 0.2f * float(i)));
        steps.push_back(engine::ScaleTo::create(0.3f, 1.2f));
        if (lit) {
            steps.push_back(engine::CallFunc::create(
                [] { GameController::getInstance()->playSFX("star.mp3"); }));
        }
        steps.push_back(engine::ScaleTo::create(0.3f, 1.0f));
        star->runAction(engine::Sequence::create(std::move(steps)));
    }
    scoreLabel->setString(std::to_string(wonScore_));
    bestScoreLabel->setString(std::to_string(wonBest_));
}

// Reached from the panel's rate button and from the prompt's "now" button, which share kRateTag.
void StageLayer::onRatePressed() {
    GameController::getInstance()->getExtras().openAppStore();
}

std::string StageLayer::stageName() const {
    return std::to_string(mainLevelNo) + "-" + std::to_string(stageNumber());
}

// The click sounds before the tag is looked at, so a press that is then refused still clicks.
// Stages go through startStage, which sees to their download, while the menus are opened directly.
void StageLayer::call_popup_btn(engine::Node* sender) {
    GameController* gc = GameController::getInstance();
    const int t = sender->getTag();
    gc->playSFX("click.mp3");
    // Buttons of the same meaning share a tag, whichever overlay they are on.
    if (t == kHomeTag) {
        gc->createScene(GameController::kMainMenu, 0, 0);
    } else if (t == kReplayTag) {
        startStage(ownSceneType(), mainLevelNo);
    } else if (t == kNextTag) {
        const auto [type, level] = nextScene();
        startStage(type, level);
    } else if (t == kMenuTag) {
        gc->createScene(GameController::kLevelSelection, 0, 0);
    } else if (t == kRateTag) {
        onRatePressed();
    } else if (t == kShareTag) {
        gc->getExtras().showShareContent();
    } else if (t == kRateLaterTag) {
        // Undoes what raiseRatePrompt did: the prompt shrinks away, and the panel below gets its
        // buttons back.
        rateLayer->setScale(0);
        enableRateButtons(false);
        enablePanelButtons(true);
    } else if (t == kResumeTag) {
        // A stage that ended while paused stays ended: resume only closes the overlay.
        if (phase == Phase::Paused) {
            phase = Phase::Playing;
            StopTimer();
            StartTimer();
        }
        // The overlay vanishes at once; the shrinking that follows is not seen but returns the
        // scale to 0, from where the next pause grows it.
        pauseLayer->setVisible(false);
        pauseLayer->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.0f),
            engine::EaseBackOut::create(engine::ScaleTo::create(0.1f, 0.0f))));
    } else if (t == kPauseTag) {
        // Refuses a pause before the ready text is done, during another pause and after the end of
        // the stage.
        if (phase != Phase::Playing) {
            return;
        }
        phase = Phase::Paused;
        createPauseLayer();
        pauseLayer->setVisible(true);
        enablePauseButtons(false);
        // A touch that began on the stage, such as a drag, must not carry on beneath the overlay.
        cancelTouchesUnderOverlay();
        pauseLayer->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.0f),
            engine::EaseBackOut::create(engine::ScaleTo::create(0.1f, 1.0f)),
            engine::CallFunc::create([this] { enablePauseButtons(true); })));
        StopTimer();
    }
}

// Asks for the same stage the next button would open, so its download can be under way before the
// button is pressed.
void StageLayer::prefetchNextStage() const {
    const auto [type, level] = nextScene();
    StageDownload::prefetch(type, level);
}

// The helper is made on first use and kept, so that onKeyReleased can reach a request in progress.
// The callback holds just the two numbers and not this layer, as it replaces the scene the layer
// belongs to.
void StageLayer::startStage(int sceneType, int level) {
    if (!stageDownload_) {
        stageDownload_ = std::make_unique<StageDownload>(this, winSize);
    }
    stageDownload_->request(sceneType, level, [sceneType, level] {
        GameController::getInstance()->createScene(sceneType, level, 0);
    });
}

void StageLayer::onKeyReleased(engine::KeyCode code, engine::Event*) {
    GameController* gc = GameController::getInstance();
    gc->playSFX("click.mp3");
    if (code == engine::KeyCode::Back || code == engine::KeyCode::Backspace) {
        // A download in progress gets the Back key first; if it takes the key, the player stays in
        // this stage.
        if (stageDownload_ && stageDownload_->onBack()) {
            return;
        }
        gc->createScene(GameController::kLevelSelection, 0, 0);
    }
}

}  // namespace game
