/*
 * Implements the scene tree: a parent owns its children, places them through affine transforms,
 * and passes entering and leaving the running scene down to them. children_ holds ownership in
 * order of insertion, while ordered_ is a sorted cache of raw pointers rebuilt on demand. Actions,
 * timed callbacks and event listeners live in the director's managers, keyed by node, and pause
 * and resume with onExit() and onEnter(). A removed child is handed to the director for later
 * destruction, so a node may remove itself from within its own callback.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

// Starts at 1 and grows with each add across all nodes, so no two adds share a number.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

constexpr float kPi = 3.14159265358979323846f;

}  // namespace

std::unique_ptr<Node> Node::create() {
    return std::make_unique<Node>();
}

Node::Node() = default;

Node::~Node() {
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    // The children die after this body, when children_ is destroyed; clearing parent_ keeps their
    // destructors from reaching a half-destroyed parent.
    for (auto& child : children_) {
        child->parent_ = nullptr;
    }
}

void Node::setPosition(Vec2 position) {
    position_ = position;
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    onGeometryChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    onGeometryChanged();
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
}
void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}
void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
}
void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

uint8_t Node::getDisplayedOpacity() const {
    float value = opacity_;
    // The walk stops at the first ancestor that does not cascade, so opacities from there up have
    // no effect. With 128 under a cascading parent of 128, 128 * 128 / 255 is 64.25, which rounds
    // to 64.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) {
        value = value * float(p->opacity_) / 255.0f;
    }
    return uint8_t(std::lround(value));
}

Node* Node::addChild(std::unique_ptr<Node> child) {
    // Read before the move: within one call, this argument could be evaluated after child has been
    // emptied.
    const int z = child ? child->localZ_ : 0;
    return addChild(std::move(child), z);
}

Node* Node::addChild(std::unique_ptr<Node> child, int localZOrder) {
    const int tag = child ? child->tag_ : kInvalidTag;
    return addChild(std::move(child), localZOrder, tag);
}

Node* Node::addChild(std::unique_ptr<Node> child, int localZOrder, int tag) {
    if (!child) {
        Log::warning("Node '%s': refused to add a null child", name_.c_str());
        return nullptr;
    }
    if (child->parent_) {
        Log::warning("Node '%s': child '%s' already has a parent", name_.c_str(),
                     child->name_.c_str());
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    raw->localZ_ = localZOrder;
    raw->tag_ = tag;
    raw->orderOfArrival_ = nextOrderOfArrival();
    children_.push_back(std::move(child));
    orderDirty_ = true;
    // The child is linked before this, so its onEnter() finds its parent and siblings.
    if (running_) {
        raw->onEnter();
    }
    // Still valid if onEnter() removed the child, since removal defers destruction.
    return raw;
}

void Node::detachChild(Node* child, bool cleanup) {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) {
        return;
    }
    // Ownership moves out first, because erasing the slot would otherwise destroy the node here.
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    orderDirty_ = true;
    // parent_ is still set while onExit() runs, but the child is already off the list, so a nested
    // removal of it finds nothing and returns.
    if (owned->running_) {
        owned->onExit();
    }
    // Covers this node alone, not its descendants. Without cleanup, its actions and callbacks stay
    // registered until its destructor removes them.
    if (cleanup) {
        owned->stopAllActions();
        owned->unscheduleAllCallbacks();
    }
    owned->parent_ = nullptr;
    Director::getInstance()->deferDelete(std::move(owned));
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child && child->parent_ == this) {
        detachChild(child, cleanup);
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) {
        parent_->detachChild(this, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) {
        // Rereading the list on each pass allows for onExit() hooks that change it, and taking the
        // last child shifts no others.
        detachChild(children_.back().get(), cleanup);
    }
}

// Rebuilds the cache after an add, removal or z change, ordered by z and then by arrival. Children
// added as A (z 1), B (z 0) and C (z 0) come out as B, C, A.
void Node::sortChildrenIfNeeded() const {
    if (!orderDirty_ && ordered_.size() == children_.size()) {
        return;
    }
    ordered_.clear();
    ordered_.reserve(children_.size());
    for (const auto& c : children_) {
        ordered_.push_back(c.get());
    }
    std::stable_sort(ordered_.begin(), ordered_.end(), [](const Node* a, const Node* b) {
        if (a->localZ_ != b->localZ_) {
            return a->localZ_ < b->localZ_;
        }
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    orderDirty_ = false;
}

// The reference is to the cache, which a later call may rebuild, so a loop that can change the
// tree needs a copy.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return ordered_;
}

// Searches direct children in insertion order, so the earliest added wins when tags repeat.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) {
            return c.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) {
        return;
    }
    localZ_ = z;
    if (parent_) {
        parent_->orderDirty_ = true;
    }
}

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchorPoints = getAnchorPointInPoints();
    const float radians = rotation_ * kPi / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    // Clockwise rotation in a y-up space, then scale, about the anchor.
    AffineTransform t;
    // At 90 degrees cs is about 0 and sn is 1, so at scale 1 the local point (1, 0) maps to (0,
    // -1), a clockwise turn.
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    // Where the anchor lands in the parent: the position, or for nodes that ignore the anchor,
    // the position plus the anchor offset, so that their origin sits at the position.
    const Vec2 pivot = ignoreAnchor_ ? position_ + anchorPoints : position_;
    // Chosen so that the anchor maps onto pivot. For size 100x50, anchor (0.5, 0.5), scale 2, no
    // rotation and position (200, 100), the anchor offset is (50, 25) and the translation is (100,
    // 50).
    t.tx = pivot.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
    t.ty = pivot.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // Each parent multiplies on the left, because the right-hand map applies first.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(
        Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    const auto inverse = getNodeToWorldTransform().inverse();
    if (!inverse) {
        // A zero scale here or in an ancestor leaves no inverse. Ordered comparisons with NaN are
        // false, so such a point falls within no range; hasInvertibleWorldTransform() detects the
        // case beforehand.
        return {NAN, NAN};
    }
    return inverse->apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

bool Node::hasInvertibleWorldTransform() const {
    return getNodeToWorldTransform().inverse().has_value();
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) {
            return false;
        }
    }
    return true;
}

void Node::onEnter() {
    // Set first, so a child added while this runs enters at once through addChild().
    running_ = true;
    Director* director = Director::getInstance();
    director->getActionManager()->resumeTarget(this);
    director->getScheduler()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
    // Copy: a child's onEnter may add or remove siblings.
    const std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        // Skips children that an earlier sibling removed or that addChild() has already entered.
        // Removed ones still exist, as their destruction is deferred, so the copied pointers can
        // be read.
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onExit() {
    running_ = false;
    Director* director = Director::getInstance();
    director->getActionManager()->pauseTarget(this);
    director->getScheduler()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
    const std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    if (!action) {
        Log::warning("Node '%s': refused a null action", name_.c_str());
        return nullptr;
    }
    // The last argument is true while the node is outside a running scene; onEnter() later resumes
    // it as a target.
    return Director::getInstance()->getActionManager()->addAction(std::move(action), this,
                                                                  !running_);
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (tag == Action::kInvalidTag) {
        Log::warning("Node '%s': stopActionByTag with the invalid tag", name_.c_str());
        return;
    }
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat,
                                                      delay, !running_, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::scheduleUpdate() {
    Director::getInstance()->getScheduler()->scheduleUpdate(this, !running_);
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::draw(DrawContext&) const {}

// A subclass extends the record by calling the base version first, as LayerColor does. visible and
// opacity are this node's own values, without its ancestors' effect.
void Node::describe(NodeDescription& out) const {
    out.type = typeName();
    out.name = name_;
    out.tag = tag_;
    out.z = localZ_;
    out.x = position_.x;
    out.y = position_.y;
    out.anchorX = anchor_.x;
    out.anchorY = anchor_.y;
    out.width = contentSize_.width;
    out.height = contentSize_.height;
    out.scaleX = scaleX_;
    out.scaleY = scaleY_;
    out.rotation = rotation_;
    const Rect world =
        getNodeToWorldTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
    out.worldMinX = world.getMinX();
    out.worldMinY = world.getMinY();
    out.worldMaxX = world.getMaxX();
    out.worldMaxY = world.getMaxY();
    out.visible = visible_;
    out.opacity = opacity_;
    out.actions = getNumberOfRunningActions();
}

}  // namespace engine
