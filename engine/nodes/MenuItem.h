#pragma once

#include <functional>
#include <memory>

#include "engine/core/Node.h"

namespace engine {

// Something a Menu can press: it shows a pressed look while a finger holds it and runs its
// callback when the finger lifts over it.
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

    const char* typeName() const override { return "MenuItem"; }
    void describe(NodeDescription& out) const override;

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
