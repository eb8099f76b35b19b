#pragma once

#include <functional>
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Rect.h"

namespace engine {

// Room around an item's content that a finger also presses it in, in the item's own space.
struct TouchMargin {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool isZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    bool operator==(const TouchMargin&) const = default;
};

// Something a Menu can press: it shows a pressed look while a finger holds it and runs its
// callback when the finger lifts over it. A finger presses it within its content and its touch
// margin, which is not drawn: a small image can take a fingertip's touches.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(Node* sender)>;

    static std::unique_ptr<MenuItem> create(Callback callback = nullptr);
    MenuItem();

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The pressed look, on and off.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // Runs the callback with this item when enabled. The callback may remove the item, its menu
    // or the whole scene.
    virtual void activate();
    // Negative or not finite sides are refused, logged, and left at 0.
    void setTouchMargin(TouchMargin margin);
    TouchMargin getTouchMargin() const { return touchMargin_; }
    // Where a finger presses the item, in its own space: its content and the margin around it.
    Rect getTouchRect() const;

    const char* typeName() const override { return "MenuItem"; }
    void describe(NodeDescription& out) const override;

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    TouchMargin touchMargin_;
};

}  // namespace engine
