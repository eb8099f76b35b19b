/*
 * Holds the callback and the enabled and selected flags of a pressable node.
 */
#include "engine/nodes/MenuItem.h"

namespace engine {

std::unique_ptr<MenuItem> MenuItem::create(Callback callback) {
    auto item = std::make_unique<MenuItem>();
    item->setCallback(std::move(callback));
    return item;
}

MenuItem::MenuItem() = default;

void MenuItem::setEnabled(bool enabled) {
    // The selected flag is left as it is.
    enabled_ = enabled;
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    // Calling an empty std::function would throw, so an item without a callback does nothing.
    if (enabled_ && callback_) {
        callback_(this);
    }
}

void MenuItem::describe(NodeDescription& out) const {
    Node::describe(out);
    out.enabled = enabled_;
}

}  // namespace engine
