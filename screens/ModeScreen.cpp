/*
 * Builds the level selection for the chapter held in GameController's currentBunch and starts
 * stages from it. The constructor lays out the boxes once, with their locks judged from the
 * progress at that moment, and one hidden popup shared by all of them. Tapping a box passes its
 * tag to openPopUp, which stores the level in selectedLevel and refills the popup. A play button
 * then adds its own stage tag in call_level_dot, which hands both to stageDownload to start the
 * stage once its files are there. The node pointers in the fields do not own anything; the node
 * tree does.
 */
#include "screens/ModeScreen.h"

#include <cstdio>
#include <string>

#include "app/GameController.h"
#include "app/LevelNames.h"
#include "app/SavedKeys.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/KeyValueStore.h"
#include "platform/Extras.h"
#include "screens/ExitPrompt.h"
#include "widgets/MenuButton.h"
#include "widgets/OverlayTouches.h"
#include "widgets/TouchTargets.h"

namespace game {
namespace {

using engine::Vec2;

constexpr const char* kLevelFont = "montrocsemital.ttf";
constexpr const char* kPopupFont = "Roboto-Medium.ttf";

std::string starImage(bool lit) {
    return lit ? "level_screen_star_1.png" : "level_screen_star_0.png";
}

// Gives names such as levelBox[3]; buildLevelPopup appends a second index for the stars, as in
// stageStars[0][2].
std::string indexed(const char* name, int i) {
    return std::string(name) + "[" + std::to_string(i) + "]";
}

}  // namespace

std::unique_ptr<engine::Scene> ModeScreen::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<ModeScreen>());
    return scene;
}

ModeScreen::ModeScreen() {
    setName("ModeScreen");
    GameController* gc = GameController::getInstance();
    gc->stopSounds();
    gc->playBGM("screens.mp3", true);
    winSize = engine::Director::getInstance()->getWinSize();

    Extras& extras = gc->getExtras();
    extras.showAds(2);
    extras.loadAds(2);

    auto bg = engine::Sprite::create("levelBg.jpg");
    bg->setName("background");
    bg->setPosition(winSize.width / 2, winSize.height / 2);
    bg->setScale(winSize.width * 0.0009765625f, winSize.height / 768);
    background = addChild(std::move(bg));

    const int chapter = gc->currentBunch;
    buildTitle(chapter);

    auto* back = addMenuButton(
        background, "back.png", kInvalidTag, {0, 0},
        [this](engine::Node* sender) { backImgCall(sender); }, "backButton");
    // The button's own height sets its row, whatever the window's height.
    const engine::Size backSize = back->getContentSize();
    back->setPosition(0.72f * backSize.width, 7 * backSize.height);
    back->setScaleX(gc->buttonScaleX);

    std::vector<engine::MenuItem*> grid{back};
    for (int slot = 0; slot < LevelNames::kLevelsPerChapter; ++slot) {
        grid.push_back(buildLevelBox(chapter, slot));
    }
    TouchTargets::fit(grid, this);
    buildLevelPopup();
    exitPopup = ExitPrompt::build(
        this, winSize, {200, 0, 30}, [this](engine::Node* sender) { call_popup_btn(sender); },
        [this](engine::Node* sender) { popupBack(sender); });
    // onKeyReleased and call_level_dot use this without a null check, so it must exist before any
    // input arrives.
    stageDownload = std::make_unique<StageDownload>(this, winSize);
}

void ModeScreen::buildTitle(int chapter) {
    const float bgH = background->getContentSize().height;
    auto title = engine::Sprite::create("levelText.png");
    title->setName("levelTitle");
    const engine::Size size = title->getContentSize();
    title->setPosition(512, bgH + size.height / 2 + 90);
    title->setScale(0);

    // The last level shown is the one before the next chapter's first: starts of 11 and 21 give
    // "11 To 20". Even two ints of the greatest length fit in the 32 characters.
    char range[32];
    std::snprintf(range, sizeof range, "%d To %d", LevelNames::firstLevelOf(chapter),
                  LevelNames::firstLevelOf(chapter + 1) - 1);
    auto label = engine::Label::createWithTTF(range, kLevelFont, 20);
    label->setName("levelRangeLabel");
    label->setPosition(size.width / 2 - 5, 80);
    title->addChild(std::move(label));

    using namespace engine;
    title->runAction(Sequence::create(
        DelayTime::create(0.4f),
        Spawn::create(
            EaseBackInOut::create(MoveTo::create(1.0f, Vec2(512, bgH - size.height / 2 - 110))),
            EaseBounceOut::create(ScaleTo::create(1.5f, 1.0f)))));
    background->addChild(std::move(title));
}

engine::MenuItemSprite* ModeScreen::buildLevelBox(int chapter, int slot) {
    // The 0-based level index, which also becomes the box's tag; openPopUp adds the 1 back. In a
    // chapter starting at level 11, slot 3 gives index 13 and the text "Level 14".
    const int index = LevelNames::firstLevelOf(chapter) - 1 + slot;
    auto* box = addMenuButton(
        background, "levelBox.png", index, {0, 0},
        [this](engine::Node* sender) { openPopUp(sender); }, indexed("levelBox", slot));
    // The grid follows the box image only, not the window.
    const engine::Size boxSize = box->getContentSize();
    // Two rows of five, with the first five slots in the upper one. Slot 7 is column 2 of the
    // lower row: x is 0.69 + 2.2 = 2.89 box widths and y is 0.6 box heights. The step of 1.1
    // leaves a tenth of a box between neighbours.
    const int column = slot % 5;
    box->setPosition(0.69f * boxSize.width + float(column) * 1.1f * boxSize.width,
                     (slot < 5 ? 1.8f : 0.6f) * boxSize.height);

    char text[48];
    std::snprintf(text, sizeof text, "Level %d", index + 1);
    auto number = engine::Label::createWithTTF(text, kLevelFont, 20);
    number->setName("levelNumberLabel");
    number->setPosition(boxSize.width / 2, boxSize.height - 5);
    box->addChild(std::move(number));

    thumbnails_.add(box, LevelNames::thumbnailFile(index + 1),
                    {boxSize.width / 2, boxSize.height / 2},
                    {boxSize.width - 50, boxSize.height - 50}, -1, "levelThumbnail");

    const int progress = GameController::getInstance()->getLevelProgress();
    // Progress counts stages and a level has two, so halving it gives the highest open index. A
    // progress of 5 gives 2: indexes 0 to 2 are open and 3 is locked.
    if (progress / 2 < index) {
        auto lock = engine::Sprite::create("lock.png");
        lock->setName("lock");
        lock->setPosition(boxSize.width / 2, boxSize.height / 2 + 10);
        lock->setScale(0.5f);
        box->addChild(std::move(lock), 1);
        box->setEnabled(false);
    }
    return box;
}

// Builds the popup once, hidden by a scale of 0; openPopUp and closePopUp switch that scale. The
// "30" texts and unlit stars are fillers that openPopUp replaces with the chosen level's values.
void ModeScreen::buildLevelPopup() {
    const float aspect = GameController::getInstance()->buttonScaleX;
    const Vec2 centre(winSize.width / 2, winSize.height / 2);

    auto popup = engine::LayerColor::create({0, 0, 0, 100});
    popup->setName("levelPopup");
    popup->setScale(0);
    levelPopup = background->addChild(std::move(popup), 100);

    // Taps taken here end in openBack, which does nothing, so a tap beside the box leaves the
    // popup open.
    addWindowBlocker(
        levelPopup, kInvalidTag, [this](engine::Node* sender) { openBack(sender); },
        "popupBlocker");

    auto boxSprite = engine::Sprite::create("level_screen_box.png");
    boxSprite->setName("popupBox");
    boxSprite->setPosition(centre);
    auto* box = levelPopup->addChild(std::move(boxSprite));
    const engine::Size boxSize = box->getContentSize();

    auto title = engine::Label::createWithTTF("30", kPopupFont, 25);
    title->setName("popupTitleLabel");
    title->setPosition(winSize.width / 2, 500);
    popupTitleLabel = levelPopup->addChild(std::move(title));

    auto* close = addMenuButton(
        levelPopup, "back.png", kInvalidTag, {winSize.width / 2, 210},
        [this](engine::Node* sender) { closePopUp(sender); }, "popupCloseButton");
    close->setScaleX(aspect);

    for (int s = 0; s < kStageCount; ++s) {
        // The two stages stand 120 points either side of the box's centre: a box 600 wide gives
        // 180 and 420.
        const float x = boxSize.width / 2 + (s == 0 ? -120.0f : 120.0f);

        auto picture =
            engine::Sprite::create("level_screen_popup_img_" + std::to_string(s) + ".png");
        picture->setName(indexed("stagePicture", s));
        picture->setPosition(x, boxSize.height / 1.58f);
        for (int t = 0; t < kStarsPerStage; ++t) {
            auto star = engine::Sprite::create(starImage(false));
            star->setName(indexed("stageStars", s) + "[" + std::to_string(t) + "]");
            const float starW = star->getContentSize().width;
            // Half a star's width separates neighbours, after a 28-point margin. Stars 40 wide
            // have their centres at 48, 108 and 168.
            star->setPosition(0.5f * starW + 28 + 1.5f * float(t) * starW, 50);
            stageStars[s][t] = picture->addChild(std::move(star));
        }
        box->addChild(std::move(picture));

        auto scoreBox = engine::Sprite::create("level_screen_score-box.png");
        scoreBox->setName(indexed("stageScoreBox", s));
        scoreBox->setPosition(x, boxSize.height / 2.4f);
        scoreBox->setScaleX(aspect);
        const engine::Size scoreBoxSize = scoreBox->getContentSize();
        auto score = engine::Label::createWithTTF("30", kPopupFont, 20);
        score->setName(indexed("stageScoreLabels", s));
        score->setPosition(scoreBoxSize.width / 2 - 5, scoreBoxSize.height / 2 - 15);
        stageScoreLabels[s] = scoreBox->addChild(std::move(score));
        box->addChild(std::move(scoreBox));

        // The tag s + 1 is what call_level_dot switches on: 1 matches kHiddenPlayTag and 2 matches
        // kDiffPlayTag.
        stagePlayButtons[s] = addMenuButton(
            box, "mainplay1.png", s + 1, {x, boxSize.height / 3.6f},
            [this](engine::Node* sender) { call_level_dot(sender); },
            indexed("stagePlayButtons", s), "mainplay_d.png");
        stagePlayButtons[s]->setScaleX(aspect);
    }
    // The play buttons are listed one by one, so a change of kStageCount needs a change here, in
    // the x offsets above and in the switch of call_level_dot.
    TouchTargets::fit({close, stagePlayButtons[0], stagePlayButtons[1]}, levelPopup);
}

void ModeScreen::openPopUp(engine::Node* sender) {
    GameController* gc = GameController::getInstance();
    gc->playSFX("click.mp3");
    levelPopup->setScale(1);
    cancelTouchesUnderOverlay();
    const int level = sender->getTag() + 1;
    // Kept for call_level_dot, because a play button's tag tells the stage but not the level.
    selectedLevel = level;
    popupTitleLabel->setString(std::to_string(level));

    for (int s = 0; s < kStageCount; ++s) {
        // Best scores are plain decimal text, read straight from the store.
        const int best = engine::KeyValueStore::getInstance().getIntegerForKey(
            keys::subScoreKey(level, s + 1), 0);
        // The stars light at best scores above 5, 205 and 405, so 250 lights two and 5 lights
        // none.
        for (int t = 0; t < kStarsPerStage; ++t) {
            stageStars[s][t]->setTexture(starImage(best > 5 + 200 * t));
        }
        // Read afresh at each opening, unlike the locks on the boxes. The fifth stage in order,
        // for example, needs a progress of at least 4.
        const int progress = gc->getLevelProgress();
        // A stage opens once the one before it in order is done.
        stagePlayButtons[s]->setEnabled(progress >= LevelNames::stageInOrder(level, s + 1) - 1);
        stageScoreLabels[s]->setString(std::to_string(best));
    }
}

void ModeScreen::closePopUp(engine::Node*) {
    GameController::getInstance()->playSFX("click.mp3");
    levelPopup->setScale(0);
}

void ModeScreen::call_level_dot(engine::Node* sender) {
    GameController* gc = GameController::getInstance();
    gc->playSFX("click.mp3");
    int type = 0;
    switch (sender->getTag()) {
        case kHiddenPlayTag:
            type = GameController::kHiddenStage;
            break;
        case kDiffPlayTag:
            type = GameController::kDifferenceStage;
            break;
        default:
            return;
    }
    // The callback may run well after the tap, so it holds copies of type and level and not this
    // screen. A later change of selectedLevel cannot alter which stage starts.
    const int level = selectedLevel;
    stageDownload->request(
        type, level, [type, level] { GameController::getInstance()->createScene(type, level, 0); });
}

void ModeScreen::openBack(engine::Node*) {}

void ModeScreen::backImgCall(engine::Node*) {
    GameController::getInstance()->createScene(GameController::kChapterSelection, 0, 0);
}

void ModeScreen::call_popup_btn(engine::Node* sender) {
    ExitPrompt::answer(exitPopup, sender->getTag());
}

void ModeScreen::popupBack(engine::Node*) {}

void ModeScreen::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (code != engine::KeyCode::Back) {
        return;
    }
    GameController* gc = GameController::getInstance();
    gc->playSFX("click.mp3");
    // A wait or its message comes before the exit prompt. True means the key is used up; without
    // the return the same press would also open or close the prompt.
    if (stageDownload->onBack()) {
        return;
    }
    if (exitPopup->isVisible()) {
        ExitPrompt::close(exitPopup);
        return;
    }
    // Opening clicks once more than closing.
    gc->playSFX("click.mp3");
    ExitPrompt::open(exitPopup);
}

}  // namespace game
