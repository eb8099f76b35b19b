/*
 * Turns a stage and level into a list of files, hands it to the prefetcher, and shows one overlay
 * while the player waits and another when the wait fails. The request number in pending_ ties the
 * methods together: while it isn't 0, a second request is refused and the back key gives up the
 * wait. The parent node owns both overlays; the pointers here only borrow them.
 */
#include "widgets/StageDownload.h"

#include <string>

#include "app/GameController.h"
#include "app/LevelNames.h"
#include "engine/actions/Actions.h"
#include "engine/assets/DownloadRules.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "widgets/MenuButton.h"
#include "widgets/TouchTargets.h"

namespace game {
namespace {

constexpr const char* kFont = "Roboto-Medium.ttf";
constexpr int kNoTag = -1;
// The message's text on the cream box: dark brown, 11:1.
constexpr engine::Color4B kBoxText{70, 40, 20, 255};

engine::Label* addText(engine::Node* parent, const std::string& text, float size, engine::Vec2 at,
                       const std::string& name) {
    auto label = engine::Label::createWithTTF(text, kFont, size);
    label->setName(name);
    label->setPosition(at);
    return parent->addChild(std::move(label));
}

}  // namespace

// The stage starts on the strength of this list alone, so a file that a stage newly opens has to
// be added here too.
engine::AssetPrefetcher::Files StageDownload::filesOf(int sceneType, int level) {
    if (sceneType == GameController::kHiddenStage) {
        return {GameController::fileGroup(sceneType),
                {LevelNames::pictureFile(level), LevelNames::atlasFile(level),
                 LevelNames::atlasImageFile(level), LevelNames::objectPointsFile(level)}};
    }
    if (sceneType == GameController::kDifferenceStage) {
        return {GameController::fileGroup(sceneType),
                {LevelNames::diffPictureFile(level), LevelNames::diffPointsFile(level)}};
    }
    return {};
}

void StageDownload::prefetch(int sceneType, int level) {
    // The request number is dropped, so neither the back key nor the destructor cancels a
    // background fetch.
    engine::AssetPrefetcher::getInstance().prefetch(
        filesOf(sceneType, level), engine::AssetPrefetcher::Wait::AsLongAsItTakes, nullptr);
}

// The close button's callback holds this object, which therefore has to live as long as that
// button can be pressed.
StageDownload::StageDownload(engine::Node* parent, engine::Size winSize) {
    const engine::Vec2 centre(winSize.width / 2, winSize.height / 2);
    auto layer = engine::Layer::create();
    layer->setName("loadingLayer");
    layer->setVisible(false);
    loadingLayer = parent->addChild(std::move(layer), kZOrder);
    addWindowBlocker(
        loadingLayer, kNoTag, [](engine::Node*) {}, "loadingBlocker");
    // Dark enough for the white "Loading…" to read over the brightest screen (8:1 on white).
    auto sign = engine::LayerColor::create({0, 0, 0, 180});
    sign->setName("loadingSign");
    sign->setVisible(false);
    loadingSign = loadingLayer->addChild(std::move(sign));
    addText(loadingSign, "Loading\u2026", 30, centre, "loadingLabel");

    auto popup = engine::LayerColor::create({0, 0, 0, 200});
    popup->setName("connectionPopup");
    popup->setVisible(false);
    popup->setScale(0);
    connectionPopup = parent->addChild(std::move(popup), kZOrder);
    // Added before the box and the close button, so that they lie in front of it.
    addWindowBlocker(
        connectionPopup, kNoTag, [](engine::Node*) {}, "connectionBlocker");
    auto box = engine::Sprite::create("level_screen_box.png");
    box->setName("connectionBox");
    box->setPosition(centre);
    connectionPopup->addChild(std::move(box));
    addText(connectionPopup, "This level needs a connection.", 25, {centre.x, centre.y + 60},
            "connectionLabel")
        ->setTextColor(kBoxText);
    addText(connectionPopup, "Connect to the internet and try again.", 20,
            {centre.x, centre.y + 20}, "connectionHintLabel")
        ->setTextColor(kBoxText);
    auto* close = addMenuButton(
        connectionPopup, "back.png", kNoTag, {centre.x, centre.y - 100},
        [this](engine::Node*) {
            GameController::getInstance()->playSFX("click.mp3");
            hideMessage();
        },
        "connectionCloseButton");
    close->setScaleX(GameController::getInstance()->buttonScaleX);
    // Comes after the position and scale are set, since both enter the measure. Measuring stops at
    // connectionPopup, so the popup's own scale of 0 stays out of it; counted in, it would leave
    // the button an empty area, which fit skips on a touch screen.
    TouchTargets::fit({close}, connectionPopup);
}

StageDownload::~StageDownload() {
    // The waiting callback holds this object and must not run once it is gone.
    if (pending_ != 0) {
        engine::AssetPrefetcher::getInstance().cancel(pending_);
    }
}

void StageDownload::request(int sceneType, int level, std::function<void()> start) {
    if (pending_ != 0) {
        return;
    }
    hideMessage();
    // Where the files are on disk this runs before prefetch returns, and no sign is shown.
    pending_ = engine::AssetPrefetcher::getInstance().prefetch(
        filesOf(sceneType, level), engine::AssetPrefetcher::Wait::UpToDeadline,
        [this, start = std::move(start)](bool allThere) {
            // Comes before either outcome, so the loading layer is down when the stage starts or
            // the message shows.
            endWait();
            if (allThere) {
                start();
            } else {
                showMessage();
            }
        });
    // 0 means that no wait is left: the callback has already run, and raising the layer now would
    // leave it up with nothing to take it down.
    if (pending_ == 0) {
        return;
    }
    // The layer swallows taps from the first moment, while the sign waits out its delay, so a
    // short fetch shows no flash of it.
    loadingLayer->setVisible(true);
    loadingSign->setVisible(false);
    loadingSign->runAction(engine::Sequence::create(
        engine::DelayTime::create(engine::DownloadRules::kSignDelay), engine::Show::create()));
}

bool StageDownload::onBack() {
    if (pending_ != 0) {
        // Cancelled first, because endWait sets the number to 0.
        engine::AssetPrefetcher::getInstance().cancel(pending_);
        endWait();
        return true;
    }
    if (connectionPopup->isVisible()) {
        hideMessage();
        return true;
    }
    return false;
}

void StageDownload::endWait() {
    pending_ = 0;
    // Stops a sign still in its delay; left running, it could show the sign too early in the next
    // wait.
    loadingSign->stopAllActions();
    loadingSign->setVisible(false);
    loadingLayer->setVisible(false);
}

void StageDownload::showMessage() {
    connectionPopup->setVisible(true);
    connectionPopup->setScale(1);
}

void StageDownload::hideMessage() {
    connectionPopup->setVisible(false);
    connectionPopup->setScale(0);
}

}  // namespace game
