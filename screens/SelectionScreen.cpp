/*
 * Builds the chapter menu and turns its taps into scene changes. The constructor lays a 1024 by
 * 768 background over the window, hangs the title, the back button and the pages on it, and only
 * then fits the touch areas, because the fitting needs the finished play buttons. The chapter to
 * show travels through GameController's currentBunch: building the pages may set it, the page view
 * scrolls by it, and a play button overwrites it before the next scene is asked for. The back key
 * opens or closes the exit prompt instead of changing the scene.
 */
#include "screens/SelectionScreen.h"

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
#include "engine/nodes/ImageView.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/PageView.h"
#include "engine/nodes/Sprite.h"
#include "screens/ExitPrompt.h"
#include "widgets/MenuButton.h"
#include "widgets/TouchTargets.h"

namespace game {
namespace {

constexpr const char* kClick = "click.mp3";
// Half of the 1024 units the background is laid out in, so the title is centred in the
// background's own coordinates, whatever the window's width.
constexpr float kCentreX = 512;

}  // namespace

std::unique_ptr<engine::Scene> SelectionScreen::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<SelectionScreen>());
    return scene;
}

// `level` counts stages and a level has two of them, so the integer division gives the whole
// levels completed. For a chapter whose first level is 11, a progress of 19 gives 9, and 10 > 9
// keeps it locked; 20 gives 10 and opens it.
bool SelectionScreen::isChapterLocked(int chapter, int level) {
    return LevelNames::firstLevelOf(chapter) - 1 > level / 2;
}

SelectionScreen::SelectionScreen() {
    using namespace engine;
    setName("SelectionScreen");
    winSize = Director::getInstance()->getWinSize();

    auto bg = Sprite::create("levelBg.jpg");
    bg->setName("background");
    bg->setPosition(winSize.width / 2, winSize.height / 2);
    // Width and height are scaled separately, so the picture fills the window without bars but may
    // be stretched. Its children inherit that stretch.
    bg->setScale(winSize.width / 1024, winSize.height / 768);
    background = addChild(std::move(bg));
    const float bgH = background->getContentSize().height;

    auto title = Sprite::create("bunchText.png");
    title->setName("titleText");
    const float titleH = title->getContentSize().height;
    // The title starts above the background's top edge at scale 0. After 0.4 seconds it drops to
    // 110 units below that edge while it grows, and the growth outlasts the drop by half a second.
    title->setPosition(kCentreX, bgH + titleH / 2 + 90);
    title->setScale(0);
    title->runAction(Sequence::create(
        DelayTime::create(0.4f),
        Spawn::create(
            EaseBackInOut::create(MoveTo::create(1.0f, Vec2(kCentreX, bgH - titleH / 2 - 110))),
            EaseBounceOut::create(ScaleTo::create(1.5f, 1.0f)))));
    background->addChild(std::move(title));

    // This sprite is made just to be measured: the button's position depends on the size of its
    // picture, and the button does not exist yet.
    const Size backSize = Sprite::create("back.png")->getContentSize();
    auto* back = addMenuButton(
        background, "back.png", Node::kInvalidTag,
        {0.72f * backSize.width, winSize.height / 2 + 0.6f * backSize.height},
        [this](Node* sender) { backImgCall(sender); }, "backButton");
    back->getParent()->setLocalZOrder(1);
    back->setScaleX(GameController::getInstance()->buttonScaleX);

    // The pages must be built before the touch areas are fitted, since the fitting takes their
    // play buttons together with the back button.
    const std::vector<engine::MenuItemSprite*> plays = createPages();
    // The pages scroll sideways under the back button, which sits above them: the play buttons
    // keep their places among themselves, and their areas may reach past the window's sides.
    std::vector<TouchTargets::Target> buttons{TouchTargets::at(back, this)};
    for (engine::MenuItemSprite* play : plays) {
        buttons.push_back(TouchTargets::at(play, this));
    }
    TouchTargets::fit(buttons, engine::Rect(-1e6f, 0, 2e6f, winSize.height));

    exitPopup = ExitPrompt::build(
        this, winSize, {200, 0, 40}, [this](Node* sender) { call_popup_btn(sender); },
        [this](Node* sender) { popupBack(sender); });
}

std::vector<engine::MenuItemSprite*> SelectionScreen::createPages() {
    auto view = engine::PageView::create();
    view->setName("chapterPageView");
    view->setContentSize({winSize.width, winSize.height / 2});
    view->setPosition(0, 0);
    view->setIndicatorEnabled(false);
    // The raw pointer is set before the loop because createChapterPage inserts into it. It stays
    // valid when the view moves to the background, as only the ownership changes hands.
    chapterPageView = view.get();
    std::vector<engine::MenuItemSprite*> plays;
    // This loop has to come before the scroll below, since it can change currentBunch. Coming from
    // the main menu with chapters 0 to 3 open, the last open one leaves 3 / 2 = 1, and the view is
    // sent to page 2.
    for (int chapter = 0; chapter < LevelNames::kChapterCount; ++chapter) {
        plays.push_back(createChapterPage(chapter));
    }
    // Only even indices are asked for; past the last page the list stays on its first.
    chapterPageView->scrollToPage(2 * GameController::getInstance()->currentBunch);
    background->addChild(std::move(view));
    return plays;
}

engine::MenuItemSprite* SelectionScreen::createChapterPage(int chapter) {
    using namespace engine;
    GameController* gc = GameController::getInstance();
    // The caption pictures are numbered from 1, the chapters from 0.
    const int n = chapter + 1;

    auto page = ImageView::create("layoutSize.png");
    page->setName("chapterPage[" + std::to_string(chapter) + "]");

    auto boxSprite = Sprite::create("bunchBox.png");
    boxSprite->setName("chapterBox");
    boxSprite->setPosition(256, 192);
    boxSprite->setScaleX(gc->buttonScaleX);
    Sprite* box = page->addChild(std::move(boxSprite));
    const Size boxSize = box->getContentSize();

    auto caption = Sprite::create("bunch" + std::to_string(n) + ".png");
    caption->setName("chapterCaption");
    caption->setPosition(325, 240);
    box->addChild(std::move(caption));

    // Order -1 keeps the thumbnail under the caption and the lock, even when its picture arrives
    // long after them. The margins leave a 500 by 400 box a picture of 400 by 280.
    thumbnails_.add(box, LevelNames::thumbnailFile(LevelNames::firstLevelOf(chapter)),
                    {boxSize.width / 2, boxSize.height / 2},
                    {boxSize.width - 100, boxSize.height - 120}, -1, "chapterThumbnail");

    const bool locked = isChapterLocked(chapter, gc->getLevelProgress());
    if (locked) {
        auto lock = Sprite::create("lock.png");
        lock->setName("chapterLock");
        lock->setPosition(155, 230);
        lock->setScale(0.8f);
        box->addChild(std::move(lock));
    } else if (gc->previousSceneType == GameController::kMainMenu) {
        // Pages are laid out two to a screen, so the chapter maps to half its index.
        gc->currentBunch = chapter / 2;
    }

    // The chapter is the button's tag, which is how bunchImgCall learns what was chosen.
    auto* play = addMenuButton(
        box, "mainplay1.png", chapter, {320, 140}, [this](Node* sender) { bunchImgCall(sender); },
        "chapterPlayButton", "mainplay_d.png");
    play->setEnabled(!locked);

    chapterPageView->insertPage(std::move(page), chapter);
    return play;
}

void SelectionScreen::bunchImgCall(engine::Node* sender) {
    GameController* gc = GameController::getInstance();
    // The choice must be stored before the scene is asked for: the call itself passes only zeros,
    // so currentBunch is what carries the chapter.
    gc->currentBunch = sender->getTag();
    gc->createScene(GameController::kLevelSelection, 0, 0);
}

void SelectionScreen::backImgCall(engine::Node*) {
    GameController::getInstance()->createScene(GameController::kMainMenu, 0, 0);
}

void SelectionScreen::call_popup_btn(engine::Node* sender) {
    ExitPrompt::answer(exitPopup, sender->getTag());
}

void SelectionScreen::popupBack(engine::Node*) {}

void SelectionScreen::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (code != engine::KeyCode::Back) {
        return;
    }
    GameController* gc = GameController::getInstance();
    gc->playSFX(kClick);
    // The prompt's visibility is the state the key toggles. Closing returns at once, or the same
    // key release would open the prompt again.
    if (exitPopup->isVisible()) {
        ExitPrompt::close(exitPopup);
        return;
    }
    // Opening clicks once more than closing.
    gc->playSFX(kClick);
    ExitPrompt::open(exitPopup);
}

}  // namespace game
