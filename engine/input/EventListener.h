#pragma once

#include <functional>
#include <vector>

#include "engine/input/Event.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

// A listener belongs to the dispatcher once added and is tied to a node: it hears events only
// while its node runs, in scene-graph order of that node (front-most first).
class EventListener {
  public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard };
    virtual ~EventListener() = default;
    Kind getKind() const { return kind_; }
    Node* getNode() const { return node_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

  protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

  private:
    friend class EventDispatcher;
    Kind kind_;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool paused_ = true;
    bool removed_ = false;
};

// Gets each touch on its own. A listener whose onTouchBegan returns true claims the touch and
// then receives its moves and end; with swallowing on, nobody below sees a claimed touch.
class EventListenerTouchOneByOne : public EventListener {
  public:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // Also hears the touches that a listener of a node inside its own node claimed and
    // swallowed, as a scrolling list hears a finger put down on one of its buttons; with
    // EventDispatcher::takeTouch it can then have such a touch to itself.
    void setInterceptsInnerTouches(bool intercepts) { intercepts_ = intercepts; }
    bool interceptsInnerTouches() const { return intercepts_; }

  private:
    bool swallow_ = false;
    bool intercepts_ = false;
};

// Gets all touches of one event together, less the ones a one-by-one listener swallowed.
class EventListenerTouchAllAtOnce : public EventListener {
  public:
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    Handler onTouchesBegan;
    Handler onTouchesMoved;
    Handler onTouchesEnded;
    Handler onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
  public:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace engine
