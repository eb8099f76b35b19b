#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

// Delivers touches and keys to listeners in scene-graph order of their nodes, front-most first;
// several listeners on one node go latest-added first. A listener added during a dispatch hears
// the next event, and so does one resumed during a dispatch (a screen that gets its keys back
// from the overlay that heard the key); one removed during a dispatch is not called again, and
// freed after it.
// A scene that is being replaced (or ended) hears nothing more, and a touch belongs to the scene
// it began in: the next scene never hears the rest of it.
class EventDispatcher {
  public:
    struct TouchPoint {
        int id;
        Vec2 location;  // design points, origin bottom-left
        // A finger that only takes part in a gesture (a desktop's emulated pinch): it never goes
        // to one-by-one listeners, so it presses no button it happens to land on.
        bool gestureOnly = false;
    };

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is active while node runs; it is removed with the node.
    EventListener* addEventListenerWithSceneGraphPriority(std::unique_ptr<EventListener> listener,
                                                          Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);
    size_t listenerCount() const;

    // Host entry points: one call is one event, holding every touch that changed.
    void handleTouchesBegin(const std::vector<TouchPoint>& touches);
    void handleTouchesMove(const std::vector<TouchPoint>& touches);
    void handleTouchesEnd(const std::vector<TouchPoint>& touches);
    void handleTouchesCancel(const std::vector<TouchPoint>& touches);
    // Takes every touch in progress away from the screen, as an overlay opening over it must:
    // whoever hears a touch gets its cancel now, and nobody hears the rest of it. A touch that
    // began in the same event and has not reached its listeners yet is never heard at all.
    void cancelTouches();
    // Gives a touch to listener alone: every other one-by-one listener that claimed it hears its
    // cancel now and nothing more of it (a button a list scrolls away from under the finger).
    // A listener may take a touch in its own onTouchBegan. A touch hidden from all-at-once
    // listeners stays hidden.
    void takeTouch(const Touch* touch, const EventListener* listener);
    void dispatchKeyPressed(KeyCode code);
    void dispatchKeyReleased(KeyCode code);
    // Called by the director when a new scene takes over.
    void sceneChanged();

    // Touches currently down, by id.
    const std::map<int, std::unique_ptr<Touch>>& activeTouches() const { return touches_; }

  private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatchTouches(Phase phase, const std::vector<TouchPoint>& points);
    void beginTouches(const std::vector<TouchPoint>& points);
    void continueTouches(Phase phase, const std::vector<TouchPoint>& points);
    void dispatchKey(KeyCode code, bool pressed);
    // Keeps the books on touches that no listener may hear: they still end in order.
    void trackUnheard(Phase phase, const std::vector<TouchPoint>& points);
    bool isClaimedBy(int id, const EventListener* listener) const;
    // Whether node lies somewhere below ancestor.
    static bool isInside(const Node* node, const Node* ancestor);
    std::vector<EventListener*> listenersInOrder(EventListener::Kind kind) const;
    static bool isLive(const EventListener* listener);
    // Tells each one-by-one listener still live among `claimers` that `touch` is cancelled.
    static void tellCancelled(Touch* touch, const std::vector<EventListener*>& claimers);
    void markRemoved(EventListener* listener);
    void sweep();

    std::vector<std::unique_ptr<EventListener>> listeners_;
    std::map<int, std::unique_ptr<Touch>> touches_;
    // Which one-by-one listeners claimed each touch id.
    std::map<int, std::vector<EventListener*>> claims_;
    // Touch ids a swallowing listener claimed; they stay hidden from all-at-once listeners until
    // they end, even if that listener goes away meanwhile.
    std::set<int> swallowed_;
    // Touches whose begin is on its way and has not reached the all-at-once listeners yet.
    std::set<int> beginning_;
    bool sweepPending_ = false;
    int dispatching_ = 0;
};

}  // namespace engine
