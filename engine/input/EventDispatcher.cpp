/*
 * Turns touch and key events from the host into calls on listeners, which it owns. A touch event
 * goes through dispatchTouches to beginTouches or continueTouches, or, while the scene is being
 * left, to trackUnheard, which only keeps the records. The begin decides who claims or swallows a
 * finger; later phases follow those records by touch id until the end or cancel clears them.
 * Callbacks may change listeners and touches in mid-dispatch, so calls run over copied lists with
 * liveness rechecked, and removed listeners are freed only once the outermost dispatch is over.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

// Gives each node of the subtree its index in drawing order: children below z 0 first, then
// the node, then the rest of its children.
void numberInDrawingOrder(const Node* node, std::unordered_map<const Node*, int>& order,
                          int& next) {
    // Relies on the children being sorted by z: the first loop stops at the first child with z 0
    // or more, and the second numbers whatever is left. With childless children at z -1, 0 and 2
    // and next at 0, the child at -1 gets 0, the node 1, and the other two 2 and 3. A higher
    // number means drawn later, so nearer the front.
    const std::vector<Node*>& children = node->getChildren();
    auto it = children.begin();
    for (; it != children.end() && (*it)->getLocalZOrder() < 0; ++it) {
        numberInDrawingOrder(*it, order, next);
    }
    order[node] = next++;
    for (; it != children.end(); ++it) {
        numberInDrawingOrder(*it, order, next);
    }
}

const char* phaseName(bool ended, bool cancelled) {
    return cancelled ? "cancel" : ended ? "end" : "move";
}

// Keeps the dispatch depth right however the dispatch is left.
class DispatchScope {
  public:
    // A depth rather than a flag, because dispatches nest: when onTouchBegan calls takeTouch the
    // depth goes from 1 to 2 and back to 1, so takeTouch does not sweep, and the listeners the
    // outer loop still points at stay allocated.
    explicit DispatchScope(int& depth) : depth_(depth) { ++depth_; }
    ~DispatchScope() { --depth_; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

  private:
    int& depth_;
};

}  // namespace

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

// The dispatcher takes ownership, and the returned pointer is good until the listener is swept. A
// refused listener is destroyed on return. Adding in mid-dispatch does not disturb the loops that
// call listeners, as they walk pointer lists made beforehand and not listeners_ itself.
EventListener* EventDispatcher::addEventListenerWithSceneGraphPriority(
    std::unique_ptr<EventListener> listener, Node* node) {
    if (!listener) {
        Log::warning("EventDispatcher: refused a null listener");
        return nullptr;
    }
    if (!node) {
        Log::warning("EventDispatcher: refused a listener without a node");
        return nullptr;
    }
    EventListener* raw = listener.get();
    raw->node_ = node;
    // A listener added to a node that is not running yet starts paused and hears nothing until
    // resumeEventListenersForTarget is called for that node.
    raw->paused_ = !node->isRunning();
    raw->removed_ = false;
    listeners_.push_back(std::move(listener));
    return raw;
}

// Only flags the listener, since a dispatch further up the stack may still hold a pointer to it;
// isLive refuses it from now on. Marking twice changes nothing.
void EventDispatcher::markRemoved(EventListener* listener) {
    if (!listener->removed_) {
        listener->removed_ = true;
        sweepPending_ = true;
    }
}

// The pointer is only compared until it is found among the held listeners, so an unknown one is
// not dereferenced. Within a dispatch the listener stays allocated, which lets it remove itself
// from its own callback.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) {
        return;
    }
    const auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                 [listener](const auto& l) { return l.get() == listener; });
    if (it == listeners_.end()) {
        Log::warning("EventDispatcher: asked to remove a listener it does not hold");
        return;
    }
    markRemoved(listener);
    if (dispatching_ == 0) {
        sweep();
    }
}

// The marking loop must finish before the recursion starts: outside a dispatch each inner call
// sweeps, which erases from the listeners_ vector this loop walks.
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) {
        return;
    }
    for (const auto& listener : listeners_) {
        if (listener->node_ == node) {
            markRemoved(listener.get());
        }
    }
    if (recursive) {
        for (Node* child : node->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
    if (dispatching_ == 0) {
        sweep();
    }
}

// A pause leaves claims alone. A paused listener misses the moves of a finger it claimed, and its
// end too if that comes meanwhile, but hears the rest if it is resumed in time. Children of the
// node are not affected.
void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (const auto& listener : listeners_) {
        if (listener->node_ == node) {
            listener->paused_ = true;
        }
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (const auto& listener : listeners_) {
        if (listener->node_ == node) {
            listener->paused_ = false;
        }
    }
}

size_t EventDispatcher::listenerCount() const {
    return size_t(std::count_if(listeners_.begin(), listeners_.end(),
                                [](const auto& l) { return !l->removed_; }));
}

// Asked again right before each callback, not just when the list is built, because an earlier
// callback of the same event may have removed, paused or disabled the listener.
bool EventDispatcher::isLive(const EventListener* listener) {
    return !listener->removed_ && !listener->paused_ && listener->enabled_;
}

// Call only with dispatching_ at 0, as it frees listeners that a running dispatch may still point
// at. Swallowed ids are left as they are, so a finger stays hidden after its swallower is gone.
void EventDispatcher::sweep() {
    if (!sweepPending_) {
        return;
    }
    sweepPending_ = false;
    // Claims go first: they point at the listeners about to be freed.
    for (auto& [id, claimers] : claims_) {
        std::erase_if(claimers, [](const EventListener* l) { return l->removed_; });
    }
    std::erase_if(listeners_, [](const auto& l) { return l->removed_; });
}

// Returns a snapshot of the listeners of one kind that are live now. It walks the whole running
// scene on each call, so a change of z order or parent counts from the next list made. Without a
// running scene the list is empty.
std::vector<EventListener*> EventDispatcher::listenersInOrder(EventListener::Kind kind) const {
    struct Entry {
        EventListener* listener;
        size_t added;
        int nodeOrder;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < listeners_.size(); ++i) {
        EventListener* l = listeners_[i].get();
        if (l->kind_ == kind && isLive(l)) {
            entries.push_back({l, i, -1});
        }
    }
    std::vector<EventListener*> ordered;
    const Scene* scene = Director::getInstance()->getRunningScene();
    if (entries.empty() || !scene) {
        return ordered;
    }
    std::unordered_map<const Node*, int> order;
    int next = 0;
    numberInDrawingOrder(scene, order, next);
    // A running node outside the running scene has no place in the order and hears nothing.
    std::erase_if(entries, [&order](Entry& e) {
        const auto it = order.find(e.listener->node_);
        if (it == order.end()) {
            return true;
        }
        e.nodeOrder = it->second;
        return false;
    });
    // Higher drawing numbers come first, and ties go to the later added. Entries with (node order,
    // added) of (5, 0), (5, 3) and (7, 1) come out as (7, 1), (5, 3), (5, 0).
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.nodeOrder != b.nodeOrder) {
            return a.nodeOrder > b.nodeOrder;
        }
        return a.added > b.added;
    });
    ordered.reserve(entries.size());
    for (const Entry& e : entries) {
        ordered.push_back(e.listener);
    }
    return ordered;
}

void EventDispatcher::handleTouchesBegin(const std::vector<TouchPoint>& touches) {
    dispatchTouches(Phase::Began, touches);
}

void EventDispatcher::handleTouchesMove(const std::vector<TouchPoint>& touches) {
    dispatchTouches(Phase::Moved, touches);
}

void EventDispatcher::handleTouchesEnd(const std::vector<TouchPoint>& touches) {
    dispatchTouches(Phase::Ended, touches);
}

void EventDispatcher::handleTouchesCancel(const std::vector<TouchPoint>& touches) {
    dispatchTouches(Phase::Cancelled, touches);
}

// Claims are dropped without a cancel call. The touches stay in touches_ because the fingers are
// still down: marked as swallowed, their moves reach nobody, and their end later clears both
// records.
void EventDispatcher::sceneChanged() {
    claims_.clear();
    for (const auto& [id, touch] : touches_) {
        swallowed_.insert(id);
    }
}

void EventDispatcher::dispatchTouches(Phase phase, const std::vector<TouchPoint>& points) {
    {
        DispatchScope scope(dispatching_);
        // Asked once for the whole event, so when a callback starts a scene change, the rest of
        // this event is still delivered and the next one goes to trackUnheard.
        if (Director::getInstance()->isLeavingScene()) {
            trackUnheard(phase, points);
        } else if (phase == Phase::Began) {
            beginTouches(points);
        } else {
            continueTouches(phase, points);
        }
    }
    if (dispatching_ == 0) {
        sweep();
    }
}

void EventDispatcher::beginTouches(const std::vector<TouchPoint>& points) {
    // A finger whose id is still down lost its end on the way; end it before the new one begins.
    std::vector<TouchPoint> stale;
    for (const TouchPoint& p : points) {
        const auto it = touches_.find(p.id);
        const bool listed = std::any_of(stale.begin(), stale.end(),
                                        [&p](const TouchPoint& s) { return s.id == p.id; });
        // The lost end is given at the last known location. If touch 2 was down at (10, 20) and
        // begins again at (50, 60), its listeners first hear an end at (10, 20), then a new touch
        // starts at (50, 60). Without this the new begin would be dropped below as a repeat.
        if (it != touches_.end() && !listed) {
            Log::warning("EventDispatcher: touch %d began while still down; ending the old one",
                         p.id);
            stale.push_back({p.id, it->second->getLocation()});
        }
    }
    if (!stale.empty()) {
        continueTouches(Phase::Ended, stale);
    }

    std::vector<Touch*> began;
    std::vector<int> gestureOnly;
    for (const TouchPoint& p : points) {
        if (p.gestureOnly) {
            gestureOnly.push_back(p.id);
        }
        if (touches_.count(p.id)) {
            Log::warning(
                "EventDispatcher: touch %d listed twice in one begin; the repeat is ignored", p.id);
            continue;
        }
        // Every touch of the event is entered before any listener is called, so a callback sees
        // all the fingers in activeTouches(). The Touch sits behind a unique_ptr, so its pointer
        // stays valid when other ids are added to the map.
        auto& slot = touches_[p.id];
        slot = std::make_unique<Touch>(p.id, p.location);
        began.push_back(slot.get());
        beginning_.insert(p.id);
    }

    // Both lists are made before the first callback, so a listener that a callback adds or resumes
    // is not called for this same begin.
    const std::vector<EventListener*> oneByOne =
        listenersInOrder(EventListener::Kind::TouchOneByOne);
    const std::vector<EventListener*> allAtOnce =
        listenersInOrder(EventListener::Kind::TouchAllAtOnce);
    Event event(Event::Type::Touch);
    std::vector<Touch*> unswallowed;
    for (Touch* touch : began) {
        // A new touch is hidden from everyone only once cancelTouches() took it.
        const auto cancelled = [this, touch] { return swallowed_.count(touch->getId()) > 0; };
        if (cancelled()) {
            continue;
        }
        // Once swallowed, the touch goes on only to listeners that intercept the touches of the
        // nodes inside theirs, as far as the swallower's node is one of those.
        const Node* swallowedBy = nullptr;
        const bool pressesNothing =
            std::find(gestureOnly.begin(), gestureOnly.end(), touch->getId()) != gestureOnly.end();
        for (EventListener* l : pressesNothing ? std::vector<EventListener*>{} : oneByOne) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
            // isInside excludes the node itself. If a button inside an intercepting list swallows
            // the touch, the list is still asked, as its node is an ancestor of the button's;
            // another listener on the button's own node is not.
            if (swallowedBy &&
                !(listener->interceptsInnerTouches() && isInside(swallowedBy, listener->node_))) {
                continue;
            }
            if (!isLive(listener) || !listener->onTouchBegan ||
                !listener->onTouchBegan(touch, &event)) {
                if (cancelled()) {
                    break;
                }
                continue;
            }
            // Must come before the claim is stored. cancelTouches() has already emptied the claims
            // of this touch, so a claim added now would let the listener hear moves of a finger
            // taken from everyone.
            if (cancelled()) {
                break;
            }
            claims_[touch->getId()].push_back(listener);
            if (!swallowedBy && listener->isSwallowTouches()) {
                swallowedBy = listener->node_;
            }
        }
        const bool swallowed = swallowedBy != nullptr;
        // The id enters swallowed_ only after the loop, because during the loop finding it there
        // means the touch was cancelled. Inserted at the moment of swallowing, it would stop the
        // loop before an intercepting listener was asked.
        if (swallowed) {
            swallowed_.insert(touch->getId());
        } else if (!cancelled()) {
            unswallowed.push_back(touch);
        }
    }
    // A listener of a later touch may have cancelled the earlier ones.
    std::erase_if(unswallowed, [this](const Touch* t) { return swallowed_.count(t->getId()) > 0; });
    // From here on the touches count as heard by the all-at-once listeners, so a cancelTouches()
    // from one of their begin handlers sends them a cancel as well.
    beginning_.clear();
    if (unswallowed.empty()) {
        return;
    }
    for (EventListener* l : allAtOnce) {
        auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
        if (isLive(listener) && listener->onTouchesBegan) {
            listener->onTouchesBegan(unswallowed, &event);
        }
    }
}

bool EventDispatcher::isInside(const Node* node, const Node* ancestor) {
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
        if (n == ancestor) {
            return true;
        }
    }
    return false;
}

// Only takes claims away: a listener that has not claimed the touch does not gain a claim here.
// With claims of a button and a list, a take by the list leaves just the list, and the button gets
// onTouchCancelled. The claims shrink before anyone is told, so a continueTouches loop in progress
// skips the button.
void EventDispatcher::takeTouch(const Touch* touch, const EventListener* listener) {
    if (!touch || !touches_.count(touch->getId())) {
        return;
    }
    {
        DispatchScope scope(dispatching_);
        const int id = touch->getId();
        std::vector<EventListener*> others;
        std::erase_if(claims_[id], [&others, listener](EventListener* l) {
            if (l == listener) {
                return false;
            }
            others.push_back(l);
            return true;
        });
        tellCancelled(touches_.at(id).get(), others);
    }
    if (dispatching_ == 0) {
        sweep();
    }
}

// The cast holds because only one-by-one listeners are ever put into claims_. Callers take the
// claims out before calling this, so a handler that cancels again finds nothing left to tell.
void EventDispatcher::tellCancelled(Touch* touch, const std::vector<EventListener*>& claimers) {
    Event event(Event::Type::Touch);
    for (EventListener* l : claimers) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        if (isLive(listener) && listener->onTouchCancelled) {
            listener->onTouchCancelled(touch, &event);
        }
    }
}

bool EventDispatcher::isClaimedBy(int id, const EventListener* listener) const {
    const auto claim = claims_.find(id);
    return claim != claims_.end() &&
           std::find(claim->second.begin(), claim->second.end(), listener) != claim->second.end();
}

// Touches stay in touches_ until the host reports their end. If touch 1 was swallowed by a button
// and touch 2 by nobody, the button gets onTouchCancelled for 1, and all-at-once listeners get
// onTouchesCancelled with 2 alone. Both ids end up in swallowed_, so later moves are silent.
void EventDispatcher::cancelTouches() {
    {
        DispatchScope scope(dispatching_);
        std::vector<int> ids;
        for (const auto& [id, touch] : touches_) {
            ids.push_back(id);
        }
        Event event(Event::Type::Touch);
        std::vector<Touch*> unswallowed;
        for (const int id : ids) {
            Touch* touch = touches_.at(id).get();
            std::vector<EventListener*> claimers;
            if (const auto claim = claims_.find(id); claim != claims_.end()) {
                claimers = std::move(claim->second);
                claims_.erase(claim);
            }
            // A failed insert means the touch was already hidden from the all-at-once listeners,
            // and an id in beginning_ has not reached them yet. In both cases they never heard its
            // begin, so they get no cancel.
            if (swallowed_.insert(id).second && !beginning_.count(id)) {
                unswallowed.push_back(touch);
            }
            tellCancelled(touch, claimers);
        }
        if (!unswallowed.empty()) {
            for (EventListener* l : listenersInOrder(EventListener::Kind::TouchAllAtOnce)) {
                auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
                if (isLive(listener) && listener->onTouchesCancelled) {
                    listener->onTouchesCancelled(unswallowed, &event);
                }
            }
        }
    }
    if (dispatching_ == 0) {
        sweep();
    }
}

void EventDispatcher::continueTouches(Phase phase, const std::vector<TouchPoint>& points) {
    const bool ended = phase == Phase::Ended;
    const bool cancelled = phase == Phase::Cancelled;
    std::vector<Touch*> changed;
    for (const TouchPoint& p : points) {
        const auto it = touches_.find(p.id);
        if (it == touches_.end()) {
            Log::debug("EventDispatcher: %s of touch %d, which is not down; ignored",
                       phaseName(ended, cancelled), p.id);
            continue;
        }
        // All positions are updated before any listener is called. An id listed twice in one event
        // is moved twice but reported once, at its last position.
        Touch* touch = it->second.get();
        touch->moveTo(p.location);
        if (std::find(changed.begin(), changed.end(), touch) == changed.end()) {
            changed.push_back(touch);
        }
    }
    if (changed.empty()) {
        return;
    }

    const std::vector<EventListener*> allAtOnce =
        listenersInOrder(EventListener::Kind::TouchAllAtOnce);
    Event event(Event::Type::Touch);
    std::vector<Touch*> unswallowed;
    for (Touch* touch : changed) {
        const auto claim = claims_.find(touch->getId());
        if (claim != claims_.end()) {
            // Copied because a handler may call takeTouch or cancelTouches, which change the
            // stored list. Claimers are called in the order they claimed, not in a newly computed
            // drawing order.
            const std::vector<EventListener*> claimers = claim->second;
            for (EventListener* l : claimers) {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
                // An earlier claimer may have cancelled the touch.
                if (!isLive(listener) || !isClaimedBy(touch->getId(), listener)) {
                    continue;
                }
                // Once told of the end, a listener is no longer one a cancel must reach.
                if (ended || cancelled) {
                    std::erase(claims_[touch->getId()], listener);
                }
                auto& handler = cancelled ? listener->onTouchCancelled
                                : ended   ? listener->onTouchEnded
                                          : listener->onTouchMoved;
                if (handler) {
                    handler(touch, &event);
                }
            }
        }
        if (!swallowed_.count(touch->getId())) {
            unswallowed.push_back(touch);
        }
    }
    // Filtered again because a claimer of a later touch may have cancelled one that was already
    // put on the list.
    std::erase_if(unswallowed, [this](const Touch* t) { return swallowed_.count(t->getId()) > 0; });
    if (!unswallowed.empty()) {
        for (EventListener* l : allAtOnce) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            if (!isLive(listener)) {
                continue;
            }
            auto& handler = cancelled ? listener->onTouchesCancelled
                            : ended   ? listener->onTouchesEnded
                                      : listener->onTouchesMoved;
            if (handler) {
                handler(unswallowed, &event);
            }
        }
    }
    // Cleared last, since the handlers above are given Touch pointers that touches_ owns. The id
    // is copied first because erasing from touches_ frees the touch. An id left in swallowed_
    // would make the next touch that reuses it look cancelled from its begin.
    if (ended || cancelled) {
        for (Touch* touch : changed) {
            const int id = touch->getId();
            claims_.erase(id);
            swallowed_.erase(id);
            touches_.erase(id);
        }
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode code) {
    dispatchKey(code, true);
}

void EventDispatcher::dispatchKeyReleased(KeyCode code) {
    dispatchKey(code, false);
}

// A finger that lands during a scene change is recorded as swallowed and unclaimed, so the next
// scene does not hear its moves or its end. An end or cancel that arrives here clears the records,
// and a later touch with the same id starts fresh.
void EventDispatcher::trackUnheard(Phase phase, const std::vector<TouchPoint>& points) {
    for (const TouchPoint& p : points) {
        if (phase == Phase::Began) {
            touches_[p.id] = std::make_unique<Touch>(p.id, p.location);
            claims_.erase(p.id);
            swallowed_.insert(p.id);
        } else if (const auto it = touches_.find(p.id); it != touches_.end()) {
            it->second->moveTo(p.location);
            if (phase != Phase::Moved) {
                claims_.erase(p.id);
                swallowed_.erase(p.id);
                touches_.erase(it);
            }
        }
    }
}

// No record of pressed keys is kept: if a key goes down before a scene change and up during it,
// the release is not delivered. Keys have no swallowing either, so one press goes to every live
// keyboard listener in order.
void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (Director::getInstance()->isLeavingScene()) {
        Log::debug("EventDispatcher: key %d during a scene change; not delivered", int(code));
        return;
    }
    {
        DispatchScope scope(dispatching_);
        const std::vector<EventListener*> keyboard =
            listenersInOrder(EventListener::Kind::Keyboard);
        Event event(Event::Type::Keyboard);
        for (EventListener* l : keyboard) {
            auto* listener = static_cast<EventListenerKeyboard*>(l);
            if (!isLive(listener)) {
                continue;
            }
            auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
            if (handler) {
                handler(code, &event);
            }
        }
    }
    if (dispatching_ == 0) {
        sweep();
    }
}

}  // namespace engine
