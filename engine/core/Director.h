#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GLView.h"
#include "engine/core/Size.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Scene;
class Scheduler;

// Runs one scene at a time and drives the frame: scene changes, actions, schedules, drawing.
class Director {
  public:
    static Director* getInstance();
    // Drops the running scene, pending nodes and view; used by hosts and tests between runs.
    static void resetInstance();

    void setOpenGLView(std::unique_ptr<GLView> view);
    GLView* getOpenGLView() const { return view_.get(); }
    // The design area in points (1024 x 768 under exact fit).
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Size getFrameSize() const;

    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // The first scene enters at once; a replacement takes effect at the start of the next frame,
    // when the old scene exits and is destroyed.
    void runWithScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene);
    Scene* getRunningScene() const { return running_.get(); }
    bool hasPendingScene() const { return next_ != nullptr; }
    // From a replaceScene or end() until the frame that carries it out, the running scene is on
    // its way out: it hears no more input.
    bool isLeavingScene() const { return next_ != nullptr || endRequested_; }

    // Ends the application: at the next frame the running scene exits and the host stops.
    void end();
    bool isEnded() const { return ended_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // One frame of dt seconds. Does nothing while animation is stopped or after end().
    void mainLoop(float dt);
    // Game time: the sum of the frame steps that ran.
    double getTotalTime() const { return totalTime_; }
    uint64_t getTotalFrames() const { return frames_; }

    // Called after each frame's update, with the scene to draw.
    void setDrawCallback(std::function<void(Scene*)> draw) { draw_ = std::move(draw); }

    // Nodes detached from the tree wait here and are destroyed at the start of the next frame.
    void deferDelete(std::unique_ptr<Node> node);
    void purgeDeferred();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    ~Director();

  private:
    Director();
    void swapScene();
    void shutDownScene();

    std::unique_ptr<GLView> view_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> next_;
    std::vector<std::unique_ptr<Node>> deferred_;
    std::function<void(Scene*)> draw_;
    float contentScaleFactor_ = 1;
    double animationInterval_ = 1.0 / 60;
    double totalTime_ = 0;
    uint64_t frames_ = 0;
    bool displayStats_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    bool ended_ = false;
};

}  // namespace engine
