#include "screens/ScreenDownload.h"

#include <cmath>
#include <memory>
#include <utility>

#include "app/GameController.h"
#include "engine/actions/Actions.h"
#include "engine/assets/DownloadRules.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/services/Log.h"
#include "widgets/OverlayTouches.h"

namespace game {
namespace {

constexpr float kDotSize = 20;
constexpr int kDotRows = 10;
constexpr float kDotGap = 44;
// The first dot stays; the others come in turn and go out together, once a cycle.
constexpr float kDotStep = 0.35f;

// A round dot of the sign, laid in strips: the sign shows while files are missing, so it opens
// none, and a colour layer is what the engine draws without a file. It is scaled as buttons are,
// to stay round under the exact-fit stretch.
std::unique_ptr<engine::Node> makeDot() {
    auto dot = engine::Node::create();
    dot->setContentSize({kDotSize, kDotSize});
    dot->setAnchorPoint({0.5f, 0.5f});
    dot->setScaleX(GameController::getInstance()->buttonScaleX);
    const float radius = kDotSize / 2;
    const float row = kDotSize / float(kDotRows);
    for (int i = 0; i < kDotRows; ++i) {
        const float fromCentre = row * (float(i) + 0.5f) - radius;
        const float width = 2 * std::sqrt(radius * radius - fromCentre * fromCentre);
        auto strip = engine::LayerColor::create({255, 255, 255, 255}, width, row);
        strip->setPosition(radius - width / 2, row * float(i));
        dot->addChild(std::move(strip));
    }
    return dot;
}

// Does not own the wait: the running scene does. Null means that none is up.
ScreenDownload*& current() {
    static ScreenDownload* wait = nullptr;
    return wait;
}

}  // namespace

void ScreenDownload::request(const std::string& group, bool backGivesUp,
                             std::function<void()> build) {
    cancelUnderWay();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    auto wait = std::make_unique<ScreenDownload>(group, backGivesUp, std::move(build));
    // Asked while the wait has no parent, so arrived() records the result in cameAtOnce_ and
    // neither builds nor schedules a retry.
    wait->ask();
    if (wait->cameAtOnce_ || !scene) {
        // Nothing to wait over before the first scene: its files are held for, as any file is.
        wait->pending_ = 0;
        // The function is moved out first because reset destroys the object that holds it.
        const auto now = std::move(wait->build_);
        wait.reset();
        now();
        return;
    }
    wait->buildSign();
    current() = scene->addChild(std::move(wait), kZOrder);
    if (current()->pending_ == 0) {
        // The group failed before the wait was up: it is asked for again as after any failure.
        current()->arrived(false);
    }
    // The screen below keeps drawing but hears no key until the wait ends.
    for (engine::Node* child : scene->getChildren()) {
        if (child != current()) {
            director->getEventDispatcher()->pauseEventListenersForTarget(child);
        }
    }
    cancelTouchesUnderOverlay();
}

void ScreenDownload::cancelUnderWay() {
    if (ScreenDownload* wait = current()) {
        wait->giveUp();
    }
}

ScreenDownload* ScreenDownload::underWay() {
    return current();
}

ScreenDownload::ScreenDownload(std::string group, bool backGivesUp, std::function<void()> build)
    : group_(std::move(group)), backGivesUp_(backGivesUp), build_(std::move(build)) {
    setName("screenDownload");
}

void ScreenDownload::buildSign() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    auto sign = engine::LayerColor::create({0, 0, 0, 120});
    sign->setName("loadingSign");
    sign->setVisible(false);
    sign->runAction(engine::Sequence::create(
        engine::DelayTime::create(engine::DownloadRules::kSignDelay), engine::Show::create()));
    for (int i = 0; i < kDots; ++i) {
        auto dot = makeDot();
        dot->setName("loadingDot[" + std::to_string(i) + "]");
        dot->setPosition(
            window.width / 2 + kDotGap * float(i - 1) * GameController::getInstance()->buttonScaleX,
            window.height / 2);
        if (i > 0) {
            dot->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::Hide::create(), engine::DelayTime::create(kDotStep * float(i)),
                engine::Show::create(), engine::DelayTime::create(kDotStep * float(kDots - i)))));
        }
        sign->addChild(std::move(dot));
    }
    loadingSign = addChild(std::move(sign));
}

// The request's callback holds this object's address, so a request still pending is cancelled
// here. The pointer is cleared only if it is this wait's, so that the end of an old wait cannot
// wipe out a newer one.
ScreenDownload::~ScreenDownload() {
    if (pending_ != 0) {
        engine::AssetPrefetcher::getInstance().cancel(pending_);
    }
    if (current() == this) {
        current() = nullptr;
    }
}

void ScreenDownload::onEnter() {
    Layer::onEnter();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    auto touches = std::make_unique<engine::EventListenerTouchOneByOne>();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    events->addEventListenerWithSceneGraphPriority(std::move(touches), this);
    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event*) {
        if (code == engine::KeyCode::Back && backGivesUp_) {
            giveUp();
        }
    };
    events->addEventListenerWithSceneGraphPriority(std::move(keys), this);
}

void ScreenDownload::ask() {
    pending_ = engine::AssetPrefetcher::getInstance().prefetch(
        {group_, {}}, engine::AssetPrefetcher::Wait::AsLongAsItTakes,
        [this](bool allThere) { arrived(allThere); });
}

void ScreenDownload::arrived(bool allThere) {
    pending_ = 0;
    if (!getParent()) {
        cameAtOnce_ = allThere;
        return;
    }
    if (!allThere) {
        engine::Log::warning("screen files '%s': one did not come; asking again in %.0f s",
                             group_.c_str(), double(engine::DownloadRules::kAskAgain));
        scheduleOnce([this](float) { ask(); }, engine::DownloadRules::kAskAgain, "askAgain");
        return;
    }
    const auto build = std::move(build_);
    current() = nullptr;
    removeFromParent();
    build();
}

void ScreenDownload::giveUp() {
    if (pending_ != 0) {
        engine::AssetPrefetcher::getInstance().cancel(pending_);
        pending_ = 0;
    }
    current() = nullptr;
    auto* scene = dynamic_cast<engine::Scene*>(getParent());
    removeFromParent();
    if (!scene) {
        return;
    }
    // The key that gave up the wait is still going round: the dispatcher lets the screen below
    // hear from the next key on, never this one.
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    for (engine::Node* child : scene->getChildren()) {
        events->resumeEventListenersForTarget(child);
    }
}

}  // namespace game
