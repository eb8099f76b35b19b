/*
 * Follows a single finger from press to lift and turns it into selected, unselected and activate
 * calls on the menu's items. The listener registered in onEnter feeds the four touch handlers.
 * Each hit-tests through itemForTouch where it needs an item, and shares trackedTouch_ (the finger
 * being followed) and pressed_ (the item showing its pressed look, null while the finger is off
 * them). Every way a press finishes goes through release, which clears both.
 */
#include "engine/nodes/Menu.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/nodes/MenuItem.h"

namespace engine {

std::unique_ptr<Menu> Menu::create() {
    return std::make_unique<Menu>();
}

std::unique_ptr<Menu> Menu::createWithItem(std::unique_ptr<MenuItem> item) {
    auto menu = create();
    menu->addChild(std::move(item));
    return menu;
}

Menu::Menu() {
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
}

void Menu::onEnter() {
    Node::onEnter();
    // One registration at a time: a second would overwrite the only pointer onExit has for
    // removing the first.
    if (listener_) {
        return;
    }
    auto listener = std::make_unique<EventListenerTouchOneByOne>();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    // The dispatcher owns the listener from here on and listener_ merely points at it. The
    // handlers capture this, so the listener has to be removed before the menu goes away.
    listener_ = static_cast<EventListenerTouchOneByOne*>(
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            std::move(listener), this));
}

void Menu::onExit() {
    // Done first so that no item keeps its pressed look and no old touch id blocks presses after
    // the menu is entered again.
    release();
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_ = nullptr;
    }
    Node::onExit();
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    if (!enabled_ || !isVisibleInTree()) {
        return nullptr;
    }
    const std::vector<Node*>& children = getChildren();
    // Walked backwards because later children are in front, so where two items overlap the upper
    // one wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // An item whose world transform has no inverse, such as one scaled to zero, cannot have
        // the touch mapped into its space and is passed over.
        if (!item || !item->isVisible() || !item->isEnabled() ||
            !item->hasInvertibleWorldTransform()) {
            continue;
        }
        if (item->getTouchRect().containsPoint(item->convertToNodeSpace(touch->getLocation()))) {
            return item;
        }
    }
    return nullptr;
}

MenuItem* Menu::pressedItem() const {
    // The item may have been taken out of the menu while pressed; compare by address only.
    const std::vector<Node*>& children = getChildren();
    if (pressed_ && std::find(children.begin(), children.end(), pressed_) != children.end()) {
        return pressed_;
    }
    return nullptr;
}

void Menu::release() {
    if (MenuItem* item = pressedItem()) {
        item->unselected();
    }
    pressed_ = nullptr;
    trackedTouch_.reset();
}

bool Menu::onTouchBegan(Touch* touch) {
    MenuItem* item = itemForTouch(touch);
    if (!item) {
        return false;
    }
    // A further finger on an item is claimed, so that nothing below hears it, but presses
    // nothing: the menu follows one touch at a time.
    if (!trackedTouch_) {
        trackedTouch_ = touch->getId();
        pressed_ = item;
        item->selected();
    }
    return true;
}

bool Menu::isTracked(const Touch* touch) const {
    // Other fingers claimed in onTouchBegan still send their moves and ends here. With id 3
    // followed, those of id 5 compare unequal and are ignored.
    return trackedTouch_ && *trackedTouch_ == touch->getId();
}

void Menu::onTouchMoved(Touch* touch) {
    if (!isTracked(touch)) {
        return;
    }
    MenuItem* over = itemForTouch(touch);
    MenuItem* current = pressedItem();
    // Also covers a finger that stays off the items, where both are null. Sliding off sets
    // pressed_ to null but keeps trackedTouch_, so sliding back onto an item presses it again, as
    // does sliding onto a different one.
    if (over == current) {
        return;
    }
    if (current) {
        current->unselected();
    }
    pressed_ = over;
    if (over) {
        over->selected();
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (!isTracked(touch)) {
        return;
    }
    MenuItem* over = itemForTouch(touch);
    MenuItem* current = pressedItem();
    // Comes after current is read, since it nulls pressed_, and before activate, so the callback
    // finds the item unselected and the menu ready for a new touch.
    release();
    // Last thing touched here: the callback may take down the menu or the scene.
    if (current && over == current) {
        current->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    if (isTracked(touch)) {
        release();
    }
}

}  // namespace engine
