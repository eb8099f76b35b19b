/*
 * Builds the whole title screen in its constructor, then reacts to taps and the back key. The
 * background picture is stretched to the window, and the title, particles and button menu are its
 * children, so their positions are in the picture's own points and stretch with it. The sound
 * setting lives in GameController: soundTapped changes it there and then redraws soundButton to
 * match. The exit prompt is built last, and whether it is visible decides what the back key does.
 */
#include "screens/MainScreen.h"

#include <string>

#include "app/GameController.h"
#include "app/SavedKeys.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/KeyValueStore.h"
#include "platform/Extras.h"
#include "screens/ExitPrompt.h"
#include "widgets/TouchTargets.h"

namespace game {
namespace {

constexpr const char* kMusic = "screens.mp3";
constexpr const char* kClick = "click.mp3";
constexpr const char* kSoundOn = "soundon.png";
constexpr const char* kSoundOff = "soundoff.png";
// Half the 1024-point design width: the background's own horizontal centre.
constexpr float kCentreX = 512;

// The normal and the pressed state show the same image, but each needs a sprite of its own because
// the item takes ownership of both.
std::unique_ptr<engine::MenuItemSprite> makeButton(const std::string& image,
                                                   std::function<void(engine::Node*)> callback,
                                                   const std::string& name) {
    auto item = engine::MenuItemSprite::create(engine::Sprite::create(image),
                                               engine::Sprite::create(image), std::move(callback));
    item->setName(name);
    return item;
}

}  // namespace

std::unique_ptr<engine::Scene> MainScreen::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<MainScreen>());
    return scene;
}

MainScreen::MainScreen() {
    using namespace engine;
    setName("MainScreen");
    winSize = Director::getInstance()->getWinSize();
    GameController* gc = GameController::getInstance();
    gc->stopSounds();
    gc->playBGM(kMusic, true);

    auto bg = Sprite::create("mainBG.jpg");
    bg->setName("background");
    bg->setPosition(winSize.width / 2, winSize.height / 2);
    // Width and height are scaled separately, so the picture fills a window of any shape: 1280 by
    // 768 gives factors of 1.25 and 1. Children inherit that stretch, which is why the buttons
    // carry buttonScaleX as a horizontal correction.
    bg->setScale(winSize.width / 1024, winSize.height / 768);
    background = addChild(std::move(bg));
    const float bgH = background->getContentSize().height;

    auto particles = ParticleSystem::create("lightParti.plist");
    particles->setName("lightParticles");
    particles->setScale(3.0f);
    particles->setPosition(kCentreX, 290);
    background->addChild(std::move(particles));

    auto title = Sprite::create("mainText.png");
    title->setName("titleText");
    // Starts just above the background's top edge at scale 0, then after 0.4 s drops and grows
    // together. The move takes 1 s and the growth 1.5 s, so the title is in place before it stops
    // growing. On a background 768 high it comes to rest at 528.
    title->setPosition(kCentreX, bgH + title->getContentSize().height / 2);
    title->setScale(0);
    title->runAction(Sequence::create(
        DelayTime::create(0.4f),
        Spawn::create(EaseBackInOut::create(MoveTo::create(1.0f, Vec2(kCentreX, bgH - 240))),
                      EaseBounceOut::create(ScaleTo::create(1.5f, 1.0f)))));
    background->addChild(std::move(title));

    createButtons();

    exitPopup = ExitPrompt::build(
        this, winSize, {235, -30, 40}, [this](Node* sender) { call_popup_btn(sender); },
        [this](Node* sender) { popupBack(sender); });
}

// Needs background to be set, as it reads its size and hangs the menu on it.
void MainScreen::createButtons() {
    using namespace engine;
    GameController* gc = GameController::getInstance();
    const float aspect = gc->buttonScaleX;
    const float bgW = background->getContentSize().width;

    auto play = makeButton(
        "mainplay.png", [this](Node* s) { playClicked(s); }, "playButton");
    play->setPosition(kCentreX, 260);
    // Both steps must carry aspect, or the pulse would undo the horizontal correction. With an
    // aspect of 0.8 the width swings between 0.8 and 0.88 while the height swings between 1 and
    // 1.1.
    play->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(0.25f, aspect, 1.0f), ScaleTo::create(0.5f, 1.1f * aspect, 1.1f))));
    const float playW = play->getContentSize().width;

    auto sound = makeButton(
        gc->sfxEnabled ? kSoundOn : kSoundOff, [this](Node* s) { soundTapped(s); }, "soundButton");
    const float rowY = sound->getContentSize().height - 10;
    sound->setPosition(kCentreX, rowY);
    sound->setScaleX(aspect);

    auto policy = makeButton(
        "btn_policy.png", [this](Node* s) { OpenPolicy(s); }, "policyButton");
    policy->setPosition(bgW / 2 + 450, 600);
    policy->setScaleX(aspect);

    auto rate = makeButton(
        "rate.png", [this](Node* s) { rateClicked(s); }, "rateButton");
    // Centred 0.6 of its own width beyond play's edge, which leaves a gap of a tenth of its width
    // before any scaling. With play 200 wide and rate 100 wide: 512 - 100 - 60 = 352. The share
    // button mirrors this on the right, at 672 for the same sizes.
    rate->setPosition(kCentreX - playW / 2 - 0.6f * rate->getContentSize().width, rowY);
    rate->setScaleX(aspect);

    auto share = makeButton(
        "share.png", [this](Node* s) { shareClicked(s); }, "shareButton");
    share->setPosition(kCentreX + playW / 2 + 0.6f * share->getContentSize().width, rowY);
    share->setScaleX(aspect);

    auto menu = Menu::create();
    menu->setName("mainMenu");
    menu->setPosition(0, 0);
    // The menu takes ownership here, so the local pointers are empty from now on and later code
    // uses the raw ones returned.
    playButton = menu->addChild(std::move(play));
    auto* rateRaw = menu->addChild(std::move(rate));
    auto* shareRaw = menu->addChild(std::move(share));
    soundButton = menu->addChild(std::move(sound));
    auto* policyRaw = menu->addChild(std::move(policy));
    background->addChild(std::move(menu));
    // The play button pulses between its size and 1.1 of it.
    TouchTargets::fit({TouchTargets::at(playButton, this, 1, 1.1f), TouchTargets::at(rateRaw, this),
                       TouchTargets::at(shareRaw, this), TouchTargets::at(soundButton, this),
                       TouchTargets::at(policyRaw, this)});
}

void MainScreen::playClicked(engine::Node*) {
    GameController* gc = GameController::getInstance();
    gc->playSFX(kClick);
    gc->createScene(GameController::kChapterSelection, 0, 0);
}

void MainScreen::soundTapped(engine::Node*) {
    GameController* gc = GameController::getInstance();
    gc->playSFX(kClick);
    // Music follows the effects switch, so one tap silences or restores both.
    const bool turnOn = !gc->sfxEnabled;
    gc->stopSounds();
    // Music is enabled before it is asked to play, and turnOn was read before either switch
    // changed, so both end in the same state.
    gc->setBGMEnabled(turnOn);
    if (turnOn) {
        gc->playBGM(kMusic, true);
    }
    gc->setSFXEnabled(turnOn);
    const char* image = turnOn ? kSoundOn : kSoundOff;
    soundButton->setNormalImage(engine::Sprite::create(image));
    soundButton->setSelectedImage(engine::Sprite::create(image));
}

void MainScreen::OpenPolicy(engine::Node*) {
    GameController* gc = GameController::getInstance();
    gc->playSFX(kClick);
    gc->getExtras().openPrivacyPolicy();
}

void MainScreen::rateClicked(engine::Node*) {
    GameController* gc = GameController::getInstance();
    gc->playSFX(kClick);
    gc->getExtras().openAppStore();
    // Set even when the host has no store page: the player has asked once, that is enough.
    engine::KeyValueStore::getInstance().setBoolForKey(keys::kRateDone, true);
}

void MainScreen::shareClicked(engine::Node*) {
    GameController* gc = GameController::getInstance();
    gc->playSFX(kClick);
    gc->getExtras().showShareContent();
}

void MainScreen::call_popup_btn(engine::Node* sender) {
    ExitPrompt::answer(exitPopup, sender->getTag());
}

void MainScreen::popupBack(engine::Node*) {}

// Back toggles the exit prompt. The return after closing matters: without it the same press would
// open the prompt again.
void MainScreen::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (code != engine::KeyCode::Back) {
        return;
    }
    if (exitPopup->isVisible()) {
        ExitPrompt::close(exitPopup);
        return;
    }
    GameController::getInstance()->playSFX(kClick);
    ExitPrompt::open(exitPopup);
}

}  // namespace game
