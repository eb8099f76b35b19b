#pragma once

#include <memory>
#include <optional>

#include "engine/core/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

// A window-sized holder of MenuItems that turns touches into presses. It claims and swallows a
// touch that begins in the touch area of one of its visible, enabled items (the front-most one
// under the finger), and activates the item when that touch lifts in that area. It follows one
// touch at a time.
class Menu : public Node {
  public:
    static std::unique_ptr<Menu> create();
    static std::unique_ptr<Menu> createWithItem(std::unique_ptr<MenuItem> item);
    Menu();

    // A disabled menu claims no touch; a press under way when it is disabled does not activate.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

    const char* typeName() const override { return "Menu"; }

  private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    bool isTracked(const Touch* touch) const;
    // The front-most visible, enabled item under the touch, or null.
    MenuItem* itemForTouch(const Touch* touch) const;
    // The pressed item while it is still one of this menu's children.
    MenuItem* pressedItem() const;
    void release();

    EventListenerTouchOneByOne* listener_ = nullptr;
    MenuItem* pressed_ = nullptr;
    std::optional<int> trackedTouch_;
    bool enabled_ = true;
};

}  // namespace engine
