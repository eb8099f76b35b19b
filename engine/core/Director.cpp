/*
 * Owns the running scene, the scene waiting to replace it, the nodes awaiting destruction and the
 * three managers, and advances them from mainLoop(). Replacing a running scene and end() only
 * record a request, which the next animated frame carries out before it updates anything, so the
 * tree is not torn down beneath code still running in it. Node destructors call back through
 * getInstance(), so scenes must die while the director is still reachable.
 */
#include "engine/core/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

constexpr Size kDefaultWinSize{1024, 768};

std::unique_ptr<Director>& holder() {
    static std::unique_ptr<Director> director;
    return director;
}

}  // namespace

Director* Director::getInstance() {
    auto& director = holder();
    if (!director) {
        director.reset(new Director());
    }
    return director.get();
}

void Director::resetInstance() {
    auto& director = holder();
    if (director) {
        // Scenes go first because unique_ptr::reset() clears the holder before it deletes, and a
        // node destructor calling getInstance() then would create a second director.
        director->shutDownScene();
        director.reset();
    }
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    // Nodes unregister from the managers as they die, so they go before the managers.
    shutDownScene();
}

void Director::shutDownScene() {
    if (running_ && running_->isRunning()) {
        running_->onExit();
    }
    running_.reset();
    next_.reset();
    // Destroying a batch can defer more nodes, so one pass may not be enough.
    while (!deferred_.empty()) {
        purgeDeferred();
    }
}

void Director::setOpenGLView(std::unique_ptr<GLView> view) {
    if (!view) {
        Log::warning("Director: refused a null view");
        return;
    }
    view_ = std::move(view);
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : kDefaultWinSize;
}

Size Director::getFrameSize() const {
    return view_ ? view_->getFrameSize() : kDefaultWinSize;
}

void Director::setContentScaleFactor(float factor) {
    if (factor <= 0) {
        Log::warning("Director: refused content scale factor %g", double(factor));
        return;
    }
    contentScaleFactor_ = factor;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds <= 0) {
        Log::warning("Director: refused frame interval %g", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        Log::warning("Director: refused to run a null scene");
        return;
    }
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    // running_ is already set, so getRunningScene() returns this scene during its onEnter().
    running_->onEnter();
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        Log::warning("Director: refused to replace the scene with a null scene");
        return;
    }
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    // A later request in the same frame wins; the one it displaces never ran.
    if (next_) {
        deferDelete(std::move(next_));
    }
    next_ = std::move(scene);
}

void Director::swapScene() {
    std::unique_ptr<Scene> old = std::move(running_);
    if (old && old->isRunning()) {
        old->onExit();
    }
    // The old tree is destroyed before the new scene enters, so its nodes have unregistered from
    // the managers by then.
    old.reset();
    eventDispatcher_->sceneChanged();
    running_ = std::move(next_);
    running_->onEnter();
}

void Director::end() {
    endRequested_ = true;
}

void Director::mainLoop(float dt) {
    // Stopped animation holds back everything below, deferred deletions and a pending end()
    // included.
    if (ended_ || !animating_) {
        return;
    }
    purgeDeferred();
    if (endRequested_) {
        shutDownScene();
        ended_ = true;
        return;
    }
    if (next_) {
        swapScene();
    }
    totalTime_ += double(dt);
    ++frames_;
    // Actions step before scheduled callbacks, so a callback sees this frame's action results.
    actionManager_->update(dt);
    scheduler_->update(dt);
    if (draw_ && running_) {
        draw_(running_.get());
    }
}

void Director::deferDelete(std::unique_ptr<Node> node) {
    if (node) {
        deferred_.push_back(std::move(node));
    }
}

void Director::purgeDeferred() {
    // Destructors may detach more nodes; those wait for the next pass.
    std::vector<std::unique_ptr<Node>> batch = std::move(deferred_);
    // A moved-from vector has unspecified contents, so it is emptied before the destructors below
    // push to it.
    deferred_.clear();
    batch.clear();
}

}  // namespace engine
