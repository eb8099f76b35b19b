#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/Color.h"
#include "engine/core/NodeDescription.h"
#include "engine/core/Rect.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine {

class Action;
class DrawContext;

// The scene-graph node. A parent owns its children; everything else holds plain pointers that
// stay valid while the node is in the tree. A node removed during a callback, an action step or
// event dispatch is detached at once but destroyed only at the start of the next frame, so the
// walk that is running never touches freed memory.
class Node {
  public:
    static constexpr int kInvalidTag = -1;

    static std::unique_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Geometry. Rotation is in degrees, clockwise.
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // Layers and scenes place their origin at their position whatever the anchor; the anchor
    // then only chooses the pivot of scaling and rotation.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Looks.
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    // Opacity as drawn: the product of this node's and its cascading ancestors' opacities.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }

    // Identity.
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // Children, drawn in ascending z; equal z keep the order in which they were added.
    Node* addChild(std::unique_ptr<Node> child);
    Node* addChild(std::unique_ptr<Node> child, int localZOrder);
    Node* addChild(std::unique_ptr<Node> child, int localZOrder, int tag);
    template <class T, class = std::enable_if_t<std::is_base_of_v<Node, T>>>
    T* addChild(std::unique_ptr<T> child, int localZOrder = 0) {
        T* raw = child.get();
        addChild(std::unique_ptr<Node>(std::move(child)), localZOrder);
        return raw;
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<Node, T>>>
    T* addChild(std::unique_ptr<T> child, int localZOrder, int tag) {
        T* raw = child.get();
        addChild(std::unique_ptr<Node>(std::move(child)), localZOrder, tag);
        return raw;
    }
    // Detaches the child; it is destroyed at the start of the next frame. With cleanup its
    // actions and schedules are dropped at once.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getParent() const { return parent_; }
    // Children in drawing order.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }

    // Transforms.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    Rect getBoundingBox() const;  // in the parent's space
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // True when this node's transform to the world is invertible (no ancestor at scale 0).
    bool hasInvertibleWorldTransform() const;
    // True when this node and all its ancestors are visible.
    bool isVisibleInTree() const;

    // Running state: a node runs while it is in the running scene. Actions, schedules and
    // listeners of a node wait while it does not run.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();

    // Actions.
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Schedules, keyed by name: scheduling a key that is already pending updates its timing and
    // does not add a second run.
    using ScheduleCallback = std::function<void(float)>;
    void schedule(ScheduleCallback callback, float interval, const std::string& key);
    void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Per-frame update(dt) while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // Adds this node's own look (not its children's) to a frame's draw list.
    virtual void draw(DrawContext& context) const;
    // Nodes that show only what lies inside their own rectangle, such as a scrolling list.
    virtual bool clipsChildren() const { return false; }

    // What a state dump shows of this node.
    virtual void describe(NodeDescription& out) const;
    virtual const char* typeName() const { return "Node"; }

  protected:
    // Called when the content size or anchor changes, for nodes that lay out children.
    virtual void onGeometryChanged() {}

  private:
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, bool cleanup);
    void setParent(Node* parent) { parent_ = parent; }

    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool cascadeOpacity_ = false;
    bool running_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = kInvalidTag;
    std::string name_;
    int localZ_ = 0;
    uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;

    std::vector<std::unique_ptr<Node>> children_;
    mutable std::vector<Node*> ordered_;
    mutable bool orderDirty_ = false;
};

}  // namespace engine
