/*
 * Runs the stage in which listed objects are found in a picture that can be zoomed and dragged. An
 * object keeps one index across objects_, listItems and both particle arrays, with null where the
 * level has none. A slot and its entry point at each other by tag: the box holds the object's
 * index, the entry its slot. A find shrinks object and entry, refills the slot and, if it was the
 * last, wins the stage; the banner waits for the shrinking to end. Fingers change only sceneLayer,
 * so the HUD stays put.
 */
#include "stages/HiddenPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/GameController.h"
#include "app/LevelNames.h"
#include "engine/actions/Actions.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"
#include "platform/Extras.h"
#include "stages/LevelPoints.h"
#include "stages/StagePicture.h"
#include "stages/TargetPlacement.h"

namespace game {
namespace {

using engine::Vec2;

std::string numbered(const char* prefix, int n, const char* suffix) {
    return prefix + std::to_string(n) + suffix;
}

std::string indexed(const char* member, int i) {
    return std::string(member) + "[" + std::to_string(i) + "]";
}

// The grow of a list entry into its slot; whatever shrinks the entry stops it first, or the
// grow would win and leave the entry standing.
constexpr int kListGrowTag = 7301;

// Hidden and at scale 0 together mean that the entry has never been in the list. An entry already
// found also has scale 0 but stays visible, so it is not drawn a second time. Null gives false.
bool isUnlisted(const engine::Node* entry) {
    return entry && !entry->isVisible() && entry->getScale() == 0.0f && entry->getScaleY() == 0.0f;
}

}  // namespace

std::unique_ptr<engine::Scene> HiddenPlay::scene(int level) {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<HiddenPlay>(level));
    return scene;
}

HiddenPlay::HiddenPlay(int level) : StageLayer(level, "HiddenPlay") {
    hiddenSub = LevelNames::slotOf(level);
    hiddenMain = LevelNames::chapterOf(level);
    timeLeft = kStageSeconds;
    createAllListener();
    GameController* gc = GameController::getInstance();
    gc->stopSounds();
    gc->playBGM("hiddenPlaybg.mp3", true);
    engine::Log::debug("hidden-object stage %d: chapter %d slot %d", level, hiddenMain, hiddenSub);
    // Both initHiddenObj and createHudLayer make sprites by frame name, so the frames must be
    // loaded before the first and may be dropped only after the second. The HUD comes later also
    // because it prints the object count.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlasName());
    createReadyLayer();
    initHiddenObj();
    createHudLayer();
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(atlasName());
    prefetchNextStage();
}

std::string HiddenPlay::atlasName() const {
    return LevelNames::atlasFile(mainLevelNo);
}

int HiddenPlay::ownSceneType() const {
    return GameController::kHiddenStage;
}

// This is a level's first stage, so the way on keeps the level number and changes just the kind of
// stage.
std::pair<int, int> HiddenPlay::nextScene() const {
    return {GameController::kDifferenceStage, mainLevelNo};
}

void HiddenPlay::createAllListener() {
    // Zooming needs the fingers of one event together, which a listener for single touches would
    // not give.
    auto touches = std::make_unique<engine::EventListenerTouchAllAtOnce>();
    touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
        onTouchBeganHiddenObj(t);
    };
    touches->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
        onTouchMovedHiddenObj(t);
    };
    touches->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
        onTouchEndedHiddenObj(t);
    };
    touches->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
        onTouchCancelledHiddenObj(t);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(touches), this);
    createKeyListener();
}

void HiddenPlay::initHiddenObj() {
    auto layer = engine::Layer::create();
    layer->setName("sceneLayer");
    // The size is needed later: the pinch divides by it to get an anchor, and clampEdges compares
    // the layer's box with the window.
    layer->setContentSize(winSize);
    sceneLayer = addChild(std::move(layer), 2);
    const Vec2 centre(winSize.width / 2, winSize.height / 2);

    auto picture = StagePicture::create(LevelNames::pictureFile(mainLevelNo), mainLevelNo);
    picture->setName("picture");
    picture->setPosition(centre);
    sceneLayer->addChild(std::move(picture));

    auto cover = engine::Sprite::create("hint3BG.jpg");
    cover->setName("hintCover");
    // The cover waits at scale 0 until the second hint. It lies over the picture but under the
    // objects, whose menus have order 10, so showing it leaves the objects standing out alone.
    cover->setScale(0);
    cover->setPosition(centre);
    hintCover = sceneLayer->addChild(std::move(cover));

    const LevelPoints points = LevelPoints::objects(mainLevelNo, winSize.height);
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (size_t n = 0; n < points.targets.size(); ++n) {
        const int i = int(n);
        // An empty target leaves its index null in all the arrays instead of moving the others up,
        // because the index also names the frames: index 4 belongs to mainobj5.png and
        // disobj5.png.
        if (!points.targets[n]) {
            continue;
        }
        const std::string objectFrame = numbered("mainobj", i + 1, ".png");
        const std::string listFrame = numbered("disobj", i + 1, ".png");
        // An object needs both its picture in the scene and its picture in the list; without the
        // second it could not be asked for, and the stage could not be won.
        if (!frames.getSpriteFrameByName(objectFrame) || !frames.getSpriteFrameByName(listFrame)) {
            engine::Log::warning(
                "%s: missing frame '%s'; object %d left out", atlasName().c_str(),
                frames.getSpriteFrameByName(objectFrame) ? listFrame.c_str() : objectFrame.c_str(),
                i + 1);
            continue;
        }
        const Vec2 position = TargetPlacement::object(*points.targets[n], winSize);

        auto item =
            engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(objectFrame),
                                           engine::Sprite::createWithSpriteFrameName(objectFrame),
                                           [this](engine::Node* sender) { disObjTouch(sender); });
        item->setName(indexed("objects", i));
        // disObjTouch gets the index back from this tag and uses it in all the arrays.
        item->setTag(i);
        item->setPosition(position);
        auto menu = engine::Menu::create();
        // With its menu at the origin, the item's position is one in the layer, the same as that
        // of its two particle systems.
        menu->setPosition(0, 0);
        objects_[n] = menu->addChild(std::move(item));
        sceneLayer->addChild(std::move(menu), 10);

        auto blast = engine::ParticleSystem::create("balstParticle.plist");
        blast->setName(indexed("blastParticles", i));
        blast->setPosition(position);
        blastParticles[n] = sceneLayer->addChild(std::move(blast), 1);
        blastParticles[n]->stopSystem();

        auto sparkle = engine::ParticleSystem::create("StarRoundParticle.plist");
        sparkle->setName(indexed("starParticles", i));
        sparkle->setPosition(position);
        starParticles[n] = sceneLayer->addChild(std::move(sparkle), 1);
        // Visibility is more than looks here: a hidden sparkle means that no hint has pointed at
        // this object yet.
        starParticles[n]->setVisible(false);
        starParticles[n]->stopSystem();
        // Objects left out are not counted, so the total shown and the winning test agree with
        // what can be found.
        ++objectCount_;
    }
    startReadyAnimation();
}

void HiddenPlay::createHudLayer() {
    const float W = winSize.width;
    createHudBase({{W - 27, 47}, 18, {W - 82, 50}, {W - 82, 45}, {W - 160, 50}}, objectCount_);

    hint1Count = 2;
    hint2Count = 1;
    hint3Count = 1;
    // Divisions in double precision, stored as float.
    hint1Button = addHintButton(
        "hint1.png", 1, hint1Count,
        [](engine::Size s) {
            return Vec2(float(double(s.width) / 2.1 + 10), float(double(s.height) / 1.3));
        },
        [this](engine::Node* sender) { call_hint(sender); }, "hint1Button", "hint1CountLabel",
        &hint1CountLabel);
    hint2Button = addHintButton(
        "hint2.png", 2, hint2Count,
        [](engine::Size s) {
            // The steps of 1, 3 and 5 half widths put the hints side by side. For a button 86 wide
            // they stand at about 51, 145 and 240.
            return Vec2(float(double(s.width) / 2.15 * 3 + 25), float(double(s.height) / 1.3));
        },
        [this](engine::Node* sender) { call_hint(sender); }, "hint2Button", "hint2CountLabel",
        &hint2CountLabel);
    hint3Button = addHintButton(
        "hint3.png", 3, hint3Count,
        [](engine::Size s) {
            return Vec2(float(double(s.width) / 2.15 * 5 + 40), float(double(s.height) / 1.3));
        },
        [this](engine::Node* sender) { call_hint(sender); }, "hint3Button", "hint3CountLabel",
        &hint3CountLabel);

    // The list begins where the third hint ends, its slots 117 apart and the first half of that
    // in. With the edge at 300 the centres are 358.5, 475.5 and 592.5.
    const float right = hint3Button->getBoundingBox().getMaxX();
    for (int k = 0; k < kListSlots; ++k) {
        listSlotPositions[size_t(k)] =
            Vec2(right + 58.5f + 117.0f * float(k), hint3Button->getPositionY() + 2);
        auto box = engine::Sprite::create("box.png");
        box->setName(indexed("listBoxes", k));
        box->setPosition(listSlotPositions[size_t(k)]);
        listBoxes[size_t(k)] = hudLayer->addChild(std::move(box));
    }
    for (int i = 0; i < kObjectCount; ++i) {
        if (!objects_[size_t(i)]) {
            continue;
        }
        const std::string frameName = numbered("disobj", i + 1, ".png");
        auto entry = engine::MenuItemSprite::create(
            engine::Sprite::createWithSpriteFrameName(frameName),
            engine::Sprite::createWithSpriteFrameName(frameName),
            [this](engine::Node* sender) { disObjTouchBack(sender); });
        entry->setName(indexed("listItems", i));
        // Scale 0 and hidden is the state isUnlisted looks for; with either one missing, the entry
        // would never be drawn for a slot.
        entry->setScale(0);
        entry->setVisible(false);
        entry->setTag(kUnlistedTag);
        auto menu = engine::Menu::create();
        menu->setPosition(0, 0);
        listItems[size_t(i)] = menu->addChild(std::move(entry));
        hudLayer->addChild(std::move(menu));
    }
    // The slots are filled once all the entries exist, as each draw is made among the whole list.
    for (int slot = 0; slot < kListSlots; ++slot) {
        addNewHiddenDisObj(slot);
    }
    fitHintAndListTouchAreas();
}

void HiddenPlay::fitHintAndListTouchAreas() {
    std::vector<TouchTargets::Target> buttons;
    for (engine::MenuItemSprite* hint : {hint1Button, hint2Button, hint3Button}) {
        buttons.push_back(TouchTargets::at(hint, hudLayer));
    }
    // The entries in the slots, at the size they grow to.
    for (int slot = 0; slot < kListSlots; ++slot) {
        // The box's tag leads from the slot to the object. The range test and the null test cover
        // a box without an entry.
        const int i = listBoxes[size_t(slot)]->getTag();
        engine::MenuItemSprite* entry = i >= 0 && i < kObjectCount ? listItems[size_t(i)] : nullptr;
        if (!entry) {
            continue;
        }
        // The entries have just been put in at scale 0, so their present bounding boxes would be
        // empty. The area is worked out from the full size: 100 by 80 around (358.5, 49) starts at
        // (308.5, 9).
        const engine::Size size = entry->getContentSize();
        const Vec2 centre = listSlotPositions[size_t(slot)];
        buttons.push_back({entry,
                           engine::Rect(centre.x - size.width / 2, centre.y - size.height / 2,
                                        size.width, size.height),
                           {1, 1}});
    }
    fitHudTouchAreas(std::move(buttons));
}

void HiddenPlay::onTouchBeganHiddenObj(const std::vector<engine::Touch*>& touches) {
    const Vec2 p = touches.front()->getLocation();
    lastTouchPoint = p;
    // Kept so that the end of the touch can tell a tap from a drag.
    touchStartPoint = p;
    // With two fingers down, a further one is not counted and does not disturb the pinch.
    if (activeTouches > 1) {
        return;
    }
    activeTouches += int(touches.size());
    if (activeTouches == 1) {
        twoFingerMode = false;
        firstFingerPoint = p;
    } else if (activeTouches == 2) {
        // Each new pair of fingers zooms about its own midpoint, not where the last pair was.
        twoFingerMode = true;
        pinchAnchorSet = false;
        // Two fingers may land in one event or one after the other. In the second case the first
        // finger's point is already known from its own event.
        if (touches.size() >= 2) {
            firstFingerPoint = touches[0]->getLocation();
            secondFingerPoint = touches[1]->getLocation();
        } else {
            secondFingerPoint = p;
        }
    }
}

void HiddenPlay::panBy(Vec2 delta) {
    sceneLayer->setPosition(sceneLayer->getPosition() + delta);
}

void HiddenPlay::movePivot(Vec2 anchor) {
    // Moving the pivot of a scaled layer would shift the picture under the fingers; the position
    // makes up for it, so the picture stays where it is.
    const Vec2 before = sceneLayer->getNodeToParentTransform().apply({});
    sceneLayer->setAnchorPoint(anchor);
    panBy(before - sceneLayer->getNodeToParentTransform().apply({}));
}

// Brings the layer back so that no gap shows at the window's edges. This relies on the layer being
// at least as large as the window, which the minimum scale of 1 provides; otherwise closing one
// side would open the other.
void HiddenPlay::clampEdges() {
    const float W = winSize.width;
    const float H = winSize.height;
    engine::Rect b = sceneLayer->getBoundingBox();
    if (b.getMinX() < 0 && b.getMaxX() > W && b.getMinY() < 0 && b.getMaxY() > H) {
        return;
    }
    // A left edge at 30 is moved by -30 to 0. The box is read again after each step, because the
    // step before may have moved the layer.
    if (b.getMinX() >= 0) {
        panBy({-b.getMinX(), 0});
    }
    b = sceneLayer->getBoundingBox();
    // A right edge at 980 in a window 1024 wide is moved by 44. At scale 1 the edges on both sides
    // are held, so the layer cannot be dragged at all.
    if (b.getMaxX() <= W) {
        panBy({W - b.getMaxX(), 0});
    }
    b = sceneLayer->getBoundingBox();
    if (b.getMinY() >= 0) {
        panBy({0, -b.getMinY()});
    }
    b = sceneLayer->getBoundingBox();
    if (b.getMaxY() <= H) {
        panBy({0, H - b.getMaxY()});
    }
}

void HiddenPlay::onTouchMovedHiddenObj(const std::vector<engine::Touch*>& touches) {
    engine::Touch* first = touches.front();
    lastTouchPoint = first->getLocation();
    activeTouches = int(touches.size());
    if (touches.size() == 2 && twoFingerMode) {
        // Both fingers' own last places, not the first one's alone: the spot of the picture
        // between them stays between them, whichever finger moves and whichever is listed first.
        const Vec2 from0 = touches[0]->getPreviousLocation();
        const Vec2 from1 = touches[1]->getPreviousLocation();
        const float d0 = from0.distance(from1);
        // The spot under the old midpoint, in the layer's own coordinates. It must be taken before
        // the scale changes, and it still holds after the pivot moves, since movePivot leaves the
        // picture in place.
        const Vec2 held = sceneLayer->convertToNodeSpace((from0 + from1) * 0.5f);
        firstFingerPoint = touches[0]->getLocation();
        secondFingerPoint = touches[1]->getLocation();
        const float d1 = firstFingerPoint.distance(secondFingerPoint);
        const Vec2 mid = (firstFingerPoint + secondFingerPoint) * 0.5f;
        // The pivot is set once for each pair of fingers, as a fraction of the layer: 256 of 1024
        // gives 0.25.
        if (!pinchAnchorSet) {
            pinchAnchorSet = true;
            const Vec2 local = sceneLayer->convertToNodeSpace(mid);
            const engine::Size s = sceneLayer->getContentSize();
            movePivot({local.x / s.width, local.y / s.height});
        }
        // Each unit the fingers spread adds 0.005, so 40 units take the scale from 1 to 1.2. The
        // lower limit keeps the window covered.
        const float scale = std::clamp(sceneLayer->getScale() + (d1 - d0) * 0.005f, 1.0f, 2.0f);
        sceneLayer->setScale(scale);
        // Once scaled, the held spot is moved under the new midpoint, so two fingers can drag as
        // well as zoom. The clamp comes last because this move may uncover an edge.
        panBy(mid - sceneLayer->getNodeToParentTransform().apply(held));
        clampEdges();
        return;
    }
    // When one finger of a pair is reported alone, the picture stays still; otherwise it would
    // jump from zooming to dragging.
    if (twoFingerMode) {
        return;
    }
    pinchAnchorSet = false;
    if (activeTouches != 1) {
        return;
    }
    // A drag works with the pivot in the centre. Going back to it after a pinch shows no jump, as
    // movePivot makes up for the change.
    movePivot({0.5f, 0.5f});
    panBy(first->getLocation() - first->getPreviousLocation());
    clampEdges();
}

void HiddenPlay::onTouchEndedHiddenObj(const std::vector<engine::Touch*>& touches) {
    lastTouchPoint = touches.front()->getLocation();
    if (activeTouches > 0) {
        activeTouches -= int(touches.size());
    }
    if (activeTouches <= 1) {
        twoFingerMode = false;
    }
    const Vec2 p = lastTouchPoint;
    // Only a touch that ends exactly where it began is a tap, so a drag costs nothing. The bands
    // at the bottom and top belong to the HUD.
    if (phase != Phase::Playing || p != touchStartPoint || p.y <= kHudBand ||
        p.y >= winSize.height - kHudBand) {
        return;
    }
    ++wrongTapCount;
    GameController::getInstance()->playSFX("rong.mp3");
    // disObjTouch sets the count to 0, so the penalty comes at the fifth wrong tap since the last
    // find.
    if (wrongTapCount % 5 == 0) {
        auto penalty = engine::Label::createWithTTF("-5 Sce", "Roboto-Medium.ttf", 25);
        penalty->setName("penaltyLabel");
        penalty->setPosition(lastTouchPoint);
        auto* raw = sceneLayer->addChild(std::move(penalty));
        timeLeft -= 5;
        raw->runAction(
            engine::Sequence::create(engine::Spawn::create(engine::FadeOut::create(1.0f),
                                                           engine::MoveBy::create(1.0f, {0, 50})),
                                     engine::RemoveSelf::create()));
        // With 3 seconds left the penalty gives -2, which is put back to 0.
        if (timeLeft < 0) {
            timeLeft = 0;
        }
    }
}

void HiddenPlay::onTouchCancelledHiddenObj(const std::vector<engine::Touch*>& touches) {
    // A cancelled finger is gone like an ended one, but it was no tap.
    lastTouchPoint = touches.front()->getLocation();
    if (activeTouches > 0) {
        activeTouches = std::max(0, activeTouches - int(touches.size()));
    }
    if (activeTouches <= 1) {
        twoFingerMode = false;
    }
}

void HiddenPlay::disObjTouch(engine::Node* sender) {
    const int i = sender->getTag();
    // An object counts only while its entry has been put in the list; a tap on one not asked for
    // yet changes nothing.
    if (phase != Phase::Playing || i < 0 || i >= kObjectCount || !listItems[size_t(i)] ||
        !listItems[size_t(i)]->isVisible()) {
        return;
    }
    GameController* gc = GameController::getInstance();
    gc->playSFX("object_clik.mp3");
    wrongTapCount = 0;
    ++foundCount;
    foundLabel->setString(std::to_string(foundCount) + "/" + std::to_string(objectCount_));
    auto* item = static_cast<engine::MenuItem*>(sender);
    // Disabled at once, because the object stays on the screen for another half second and a
    // second tap would count it twice.
    item->setEnabled(false);
    item->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.3f, 0.0f),
        engine::CallFuncN::create([this](engine::Node* node) { checkHiddenComplite(node); })));
    blastParticles[size_t(i)]->resetSystem();
    // The entry may still be growing if it is found within half a second of being listed.
    listItems[size_t(i)]->stopActionByTag(kListGrowTag);
    // The entry is gone after 0.3 seconds and the object after 0.5, so by the time
    // checkHiddenComplite runs for this object its own entry has reached scale 0.
    listItems[size_t(i)]->runAction(
        engine::EaseBackInOut::create(engine::ScaleTo::create(0.3f, 0.0f)));
    // The null tells both kinds of pointing hint that this object is done with.
    if (starParticles[size_t(i)]) {
        starParticles[size_t(i)]->removeFromParent();
        starParticles[size_t(i)] = nullptr;
    }
    // The entry's tag is the slot that has come free. The touch areas are fitted after the refill,
    // so that they take in the new entry.
    addNewHiddenDisObj(listItems[size_t(i)]->getTag());
    fitHintAndListTouchAreas();
    if (foundCount == objectCount_) {
        winStage();
    }
}

void HiddenPlay::addNewHiddenDisObj(int slot) {
    if (slot < 0 || slot >= kListSlots) {
        return;
    }
    // Without this test the draw below would never end once the last entry had been listed.
    const bool anyUnlisted = std::any_of(listItems.begin(), listItems.end(),
                                         [](const auto* e) { return isUnlisted(e); });
    if (!anyUnlisted) {
        listBoxes[size_t(slot)]->runAction(
            engine::EaseBackInOut::create(engine::ScaleTo::create(0.5f, 0.0f)));
        return;
    }
    // Draws are repeated until one hits an unlisted entry; indices the level left empty are null
    // and are passed over in the same way.
    int c = GameController::getRandom(0, 9);
    while (!isUnlisted(listItems[size_t(c)])) {
        c = GameController::getRandom(0, 9);
    }
    engine::MenuItemSprite* entry = listItems[size_t(c)];
    entry->setVisible(true);
    // The two tags are set as a pair: if object 7 goes to slot 2, box 2 gets the tag 7 and entry 7
    // the tag 2. Finds and hints follow them in opposite directions.
    listBoxes[size_t(slot)]->setTag(c);
    entry->setTag(slot);
    entry->setPosition(listSlotPositions[size_t(slot)]);
    auto grow = engine::EaseBackInOut::create(engine::ScaleTo::create(0.5f, 1.0f));
    grow->setTag(kListGrowTag);
    entry->runAction(std::move(grow));
}

void HiddenPlay::checkHiddenComplite(engine::Node*) {
    // The stage was won at the last find; the banner waits for the found objects to leave the
    // picture and the list.
    if (phase != Phase::Cleared || clearShown_) {
        return;
    }
    // Each found object calls this when it has shrunk. If the last find comes 0.4 seconds after
    // the one before, the earlier object's call at 0.5 still sees the last entry shrinking and
    // returns; the last object's own call shows the banner.
    for (const auto* entry : listItems) {
        if (entry && entry->isVisible() && entry->getScale() != 0.0f) {
            return;
        }
    }
    clearShown_ = true;
    showClear(sceneLayer);
}

// Showing the sparkle also records that the object has been pointed out, so later hints pass it
// over. The sparkle must still exist, which both callers test.
void HiddenPlay::markObject(int i) {
    engine::ParticleSystem* sparkle = starParticles[size_t(i)];
    sparkle->setVisible(true);
    sparkle->resetSystem();
}

void HiddenPlay::closePlayInput() {
    for (engine::MenuItemSprite* hint : {hint1Button, hint2Button, hint3Button}) {
        hint->setEnabled(false);
    }
    // The arrays have nulls where the level left an object out, so each pointer is tested first.
    for (engine::MenuItem* object : objects_) {
        if (object) {
            object->setEnabled(false);
        }
    }
    for (engine::MenuItemSprite* entry : listItems) {
        if (entry) {
            entry->setEnabled(false);
        }
    }
}

void HiddenPlay::call_hint(engine::Node* sender) {
    if (phase != Phase::Playing) {
        return;
    }
    GameController* gc = GameController::getInstance();
    const int t = sender->getTag();
    if (t == hint1Button->getTag()) {
        if (hint1Count <= 0) {
            return;
        }
        gc->playSFX("hint1.mp3");
        --hint1Count;
        hint1CountLabel->setString(std::to_string(hint1Count));
        for (int i = 0; i < kObjectCount; ++i) {
            const auto* entry = listItems[size_t(i)];
            const auto* sparkle = starParticles[size_t(i)];
            // The hint goes to the listed object with the lowest index that is still to be found
            // and has no sparkle yet.
            if (entry && sparkle && entry->isVisible() && entry->getScale() != 0.0f &&
                !sparkle->isVisible()) {
                markObject(i);
                break;
            }
        }
    } else if (t == hint2Button->getTag()) {
        if (hint2Count <= 0) {
            return;
        }
        --hint2Count;
        gc->playSFX("hint2.mp3");
        hint2CountLabel->setString(std::to_string(hint2Count));
        // The cover jumps to full size, stays for two seconds and fades out over another 1.5. It
        // keeps its size afterwards and is unseen through its opacity alone.
        hintCover->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.0f, 1.0f), engine::FadeIn::create(0.01f),
            engine::DelayTime::create(2.0f), engine::FadeOut::create(1.5f)));
    } else if (t == hint3Button->getTag()) {
        if (hint3Count <= 0) {
            return;
        }
        --hint3Count;
        gc->playSFX("hint3.mp3");
        hint3CountLabel->setString(std::to_string(hint3Count));
        hint3Button->setNormalImage(engine::Sprite::create("hint33.png"));
        hint3Button->setSelectedImage(engine::Sprite::create("hint33.png"));
        // This hint marks nothing yet: it waits for the player to tap an entry in the list, which
        // disObjTouchBack takes as the choice.
        hintPickPending = true;
    }
}

void HiddenPlay::disObjTouchBack(engine::Node* sender) {
    const int slot = sender->getTag();
    if (phase != Phase::Playing || slot < 0 || slot >= kListSlots) {
        return;
    }
    // The entry knows its slot, and the slot's box knows the object.
    const int i = listBoxes[size_t(slot)]->getTag();
    if (!hintPickPending || i < 0 || i >= kObjectCount || !starParticles[size_t(i)]) {
        return;
    }
    // Choosing an object that already sparkles does not use up the pick, so the player can choose
    // another.
    if (starParticles[size_t(i)]->isVisible()) {
        return;
    }
    hintPickPending = false;
    markObject(i);
}

void HiddenPlay::levelComplite(float) {
    completeStage();
    // The delayed call runs as an action of this layer, so it depends on the layer still running
    // three seconds later; it captures nothing from it.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(3.0f),
        engine::CallFunc::create([] { GameController::getInstance()->getExtras().loadAds(2); })));
    showPanel();
    pulseNextButton(1.05f, 0.95f);
}

}  // namespace game
