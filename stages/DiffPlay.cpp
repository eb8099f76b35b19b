/*
 * Runs the stage in which differences between two halves of a picture are tapped. The constructor
 * builds the picture with one invisible box per difference and half, then the HUD, which needs the
 * count found on the way. Taps and hints both end in markDifference, and the last find goes
 * through checkDiffComplite to win the stage; levelComplite then saves it and shows the panel. The
 * tag on a left box is the record of what has been found, and foundCount must stay in step with
 * it.
 */
#include "stages/DiffPlay.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/GameController.h"
#include "app/LevelNames.h"
#include "app/SavedKeys.h"
#include "engine/actions/Actions.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"
#include "platform/Extras.h"
#include "stages/LevelPoints.h"
#include "stages/StagePicture.h"
#include "stages/TargetPlacement.h"

namespace game {
namespace {

using engine::Vec2;

// Set on the left box alone; the right box of a pair carries no state of its own.
constexpr int kFoundTag = 1;

std::string indexed(const char* member, int i) {
    return std::string(member) + "[" + std::to_string(i) + "]";
}

}  // namespace

std::unique_ptr<engine::Scene> DiffPlay::scene(int level) {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<DiffPlay>(level));
    return scene;
}

// The order matters: the old sounds stop before the new music starts, the ready layer exists
// before initDiff starts its animation, and initDiff settles diffCount before the HUD prints it.
DiffPlay::DiffPlay(int level) : StageLayer(level, "DiffPlay") {
    timeBarSegments = 20;
    createAllListener();
    GameController* gc = GameController::getInstance();
    gc->stopSounds();
    gc->playBGM("hiddenPlaybg.mp3", true);
    timeLeft = kStageSeconds;
    createReadyLayer();
    initDiff();
    createHudLayer();
    prefetchNextStage();
}

int DiffPlay::ownSceneType() const {
    return GameController::kDifferenceStage;
}

// This is a level's second stage, so the way on leads to the first stage of the next one: from
// level 4 to the hidden-object stage of level 5. After the last level, levelComplite takes the
// next button away.
std::pair<int, int> DiffPlay::nextScene() const {
    return {GameController::kHiddenStage, mainLevelNo + 1};
}

void DiffPlay::createAllListener() {
    auto touch = std::make_unique<engine::EventListenerTouchOneByOne>();
    // The listener claims taps all over the window, so it must not swallow them, or other
    // listeners would miss theirs.
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onTouchBeganDiff(t); };
    // Moves and ends change nothing: the difference is judged where the finger comes down.
    touch->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    touch->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(touch), this);
    createKeyListener();
}

void DiffPlay::initDiff() {
    engine::Log::debug("Diff int call mainLevelNo=%d,", mainLevelNo);
    auto layer = engine::Layer::create();
    layer->setName("sceneLayer");
    sceneLayer = addChild(std::move(layer), 2);

    auto picture = StagePicture::create(LevelNames::diffPictureFile(mainLevelNo), mainLevelNo);
    picture->setName("picture");
    picture->setPosition(winSize.width / 2, winSize.height / 2);
    sceneLayer->addChild(std::move(picture));

    hiddenSub = LevelNames::slotOf(mainLevelNo);
    // Refused entries are left out.
    std::vector<LevelPoints::Point> usable;
    for (const auto& target : LevelPoints::differences(mainLevelNo, winSize.height).targets) {
        if (target) {
            usable.push_back(*target);
        }
    }
    // The list is closed up, so an index here is not the entry's place in the level's data: with
    // the fourth of ten entries refused, the fifth gets index 3 and diffCount is 9. The box arrays
    // have room for 11.
    diffCount = int(usable.size());
    // Both copies use the same index for the same difference, which lets a tap on either half mark
    // the pair.
    for (const int copy : {0, 1}) {
        for (int i = 0; i < diffCount; ++i) {
            auto box = engine::Sprite::create("clue_result_box.png");
            box->setName(indexed(copy == 0 ? "leftBoxes" : "rightBoxes", i));
            box->setPosition(TargetPlacement::difference(usable[size_t(i)], copy, winSize));
            // The boxes are touch areas and anchors for the marks, so they stay fully transparent;
            // their bounding boxes work all the same.
            box->setOpacity(0);
            auto* raw = sceneLayer->addChild(std::move(box));
            (copy == 0 ? leftBoxes : rightBoxes)[size_t(i)] = raw;
        }
    }
    startReadyAnimation();
}

void DiffPlay::createHudLayer() {
    const float W = winSize.width;
    const float H = winSize.height;
    const float aspect = GameController::getInstance()->buttonScaleX;
    createHudBase({{W - 70, 55}, 25, {W - 160, 50}, {W - 163, 40}, {W * 0.5f - 350, 50}},
                  diffCount);
    auto line = engine::Sprite::create("diffLine.png");
    line->setName("divider");
    line->setPosition(W / 2, H / 2);
    hudLayer->addChild(std::move(line), -1);

    // Set before the button is made, since its label is given this count.
    hintCount = 3;
    hintButton = addHintButton(
        "hint1.png", 2, hintCount,
        [](engine::Size own) { return Vec2(float(double(own.width) / 1.4), 50); },
        [this](engine::Node* sender) { call_hint(sender); }, "hintButton", "hintCountLabel",
        &hintCountLabel);
    fitHudTouchAreas({TouchTargets::at(hintButton, hudLayer)});

    auto back = engine::Sprite::create("timeProBarBack.png");
    back->setName("timeBarBack");
    back->setPosition(W * 0.5f, 50);
    back->setScaleX(aspect);
    auto* barBack = hudLayer->addChild(std::move(back));
    // x is the left edge of the next segment and 18 the offset to its centre. With segments 30
    // wide the centres fall at 35, 72.5 and 110.
    float x = 17;
    for (int k = 0; k < timeBarSegments && k < int(timeBar.size()); ++k) {
        // Five neighbouring segments share a picture: 0 to 4 use number 0, and 15 to 19 use number
        // 3.
        auto segment = engine::Sprite::create("timeProBar" + std::to_string(k / 5) + ".png");
        segment->setName(indexed("timeBar", k));
        segment->setPosition(x + 18, barBack->getContentSize().height * 0.5f);
        const float w = segment->getContentSize().width;
        timeBar[size_t(k)] = barBack->addChild(std::move(segment));
        x += w + 7.5f;
    }
}

bool DiffPlay::isFound(int i) const {
    return leftBoxes[size_t(i)]->getTag() == kFoundTag;
}

bool DiffPlay::onTouchBeganDiff(engine::Touch* touch) {
    if (phase != Phase::Playing) {
        return false;
    }
    const Vec2 p = touch->getLocation();
    for (int i = 0; i < diffCount; ++i) {
        if (!leftBoxes[size_t(i)]->getBoundingBox().containsPoint(p) &&
            !rightBoxes[size_t(i)]->getBoundingBox().containsPoint(p)) {
            continue;
        }
        // A found box does not end the search, since another difference may overlap it. If none
        // does, the tap goes on to count as a wrong one.
        if (isFound(i)) {
            continue;
        }
        markDifference(i);
        if (foundCount == diffCount) {
            checkDiffComplite(this);
        }
        return true;
    }
    // Taps in the bands at the bottom and top are not counted as wrong, because the HUD's buttons
    // are used there.
    if (p.y > kHudBand && p.y < winSize.height - kHudBand) {
        ++wrongTapCount;
        GameController::getInstance()->playSFX("rong.mp3");
        // The fifth, tenth and fifteenth wrong taps cost five seconds each; a find does not set
        // the count back.
        if (wrongTapCount % 5 == 0) {
            auto penalty = engine::Label::createWithTTF("-5 Sce", "Roboto-Medium.ttf", 25);
            penalty->setName("penaltyLabel");
            penalty->setPosition(p);
            auto* raw = sceneLayer->addChild(std::move(penalty));
            // Held at 0, so that 3 seconds left become 0 and not -2.
            timeLeft = std::max(0, timeLeft - 5);
            showTimeBar(true);
            raw->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::FadeOut::create(1.0f),
                                      engine::MoveBy::create(1.0f, {0, 50})),
                engine::RemoveSelf::create()));
        }
    }
    return true;
}

// The difference must not have been found yet, or foundCount would run ahead of the tags. Both
// callers ask isFound first.
void DiffPlay::markDifference(int i) {
    GameController* gc = GameController::getInstance();
    ++foundCount;
    gc->playSFX("object_clik.mp3");
    foundLabel->setString(std::to_string(foundCount) + "/" + std::to_string(diffCount));
    leftBoxes[size_t(i)]->setTag(kFoundTag);
    for (engine::Sprite* box : {leftBoxes[size_t(i)], rightBoxes[size_t(i)]}) {
        engine::ProgressTimer* mark =
            gc->GetRadialProgress(sceneLayer, "diffShow.png", false, 0, {0.5f, 0.5f});
        mark->setName(indexed("marks", i));
        mark->setPosition(box->getPosition());
        mark->setRotation(-30);
        mark->setScale(0.6f);
        mark->runAction(engine::ProgressTo::create(0.5f, 100));
        auto sparkle = engine::ParticleSystem::create("StarBack.plist");
        // The particles are a child of the mark, so their place is the middle of the mark's own
        // area, not a point of the scene.
        sparkle->setPosition(mark->getContentSize().width / 2, mark->getContentSize().height / 2);
        mark->addChild(std::move(sparkle), 101);
    }
}

// The tags are checked again here, so a call that comes too early does nothing. The banner appears
// only if winStage reports that this call won the stage.
void DiffPlay::checkDiffComplite(engine::Node*) {
    for (int i = 0; i < diffCount; ++i) {
        if (!isFound(i)) {
            return;
        }
    }
    if (winStage()) {
        showClear(hudLayer);
    }
}

// The hint button alone has to be switched off; taps on the picture are already refused by the
// phase test in onTouchBeganDiff.
void DiffPlay::closePlayInput() {
    hintButton->setEnabled(false);
}

void DiffPlay::call_hint(engine::Node*) {
    if (phase != Phase::Playing || hintCount <= 0) {
        return;
    }
    GameController::getInstance()->playSFX("hint1.mp3");
    --hintCount;
    hintCountLabel->setString(std::to_string(hintCount));
    // A hint gives away the unfound difference with the lowest index. It counts as a find, so it
    // can also win the stage.
    for (int i = 0; i < diffCount; ++i) {
        if (!isFound(i)) {
            markDifference(i);
            if (foundCount == diffCount) {
                checkDiffComplite(this);
            }
            return;
        }
    }
}

// Segment k stands for the time beyond 9 * k seconds. With 45 seconds left, segment 5 is on its
// threshold: a penalty (`includeEqual`) still shows it, while the next tick hides it.
void DiffPlay::showTimeBar(bool includeEqual) {
    for (int k = 0; k < timeBarSegments && k < int(timeBar.size()); ++k) {
        const int threshold = 9 * k;
        timeBar[size_t(k)]->setVisible(includeEqual ? timeLeft >= threshold : timeLeft > threshold);
    }
}

void DiffPlay::onTick() {
    showTimeBar(false);
}

void DiffPlay::onRatePressed() {
    // The store page first: a page may open it only inside the tap's own event, and the write
    // below can wait for the browser's storage.
    StageLayer::onRatePressed();
    // levelComplite reads this flag, so the prompt is not raised again at later chapter ends.
    engine::KeyValueStore::getInstance().setBoolForKey(keys::kRateDone, true);
}

void DiffPlay::levelComplite(float) {
    completeStage();
    showPanel();
    pulseNextButton(0.9f, 0.85f);
    if (mainLevelNo == LevelNames::kLastLevel) {
        // The pulse must stop before the scale is set, or it would bring the button back to size
        // when there is no next level.
        nextButton->stopAllActions();
        nextButton->setScale(0);
        compTitle->setTexture("GAME-COMPLETED.png");
    }
    if (LevelNames::endsChapter(mainLevelNo) &&
        !engine::KeyValueStore::getInstance().getBoolForKey(keys::kRateDone, false)) {
        raiseRatePrompt();
    }
}

}  // namespace game
