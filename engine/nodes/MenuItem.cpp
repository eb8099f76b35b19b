/*
 * Keeps the enabled, selected and callback state that a Menu drives, and works out the area in
 * which a touch counts as on the item. The base class only records the pressed look; showing it is
 * left to overrides.
 */
#include "engine/nodes/MenuItem.h"

#include <cmath>

#include "engine/core/NodeDescription.h"
#include "engine/services/Log.h"

namespace engine {

std::unique_ptr<MenuItem> MenuItem::create(Callback callback) {
    auto item = std::make_unique<MenuItem>();
    item->setCallback(std::move(callback));
    return item;
}

MenuItem::MenuItem() = default;

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    // Calling an empty std::function throws, so an item without a callback does nothing.
    if (enabled_ && callback_) {
        callback_(this);
    }
}

void MenuItem::setTouchMargin(TouchMargin margin) {
    // Works on the by-value copy, side by side, so one bad side does not cost the others: {5, -2,
    // 5, NaN} becomes {5, 0, 5, 0}. NaN is not below 0, hence the separate finite test.
    for (float* side : {&margin.left, &margin.bottom, &margin.right, &margin.top}) {
        if (!std::isfinite(*side) || *side < 0) {
            Log::warning("MenuItem '%s': refused a touch margin of %g", getName().c_str(),
                         double(*side));
            *side = 0;
        }
    }
    touchMargin_ = margin;
}

Rect MenuItem::getTouchRect() const {
    const Size size = getContentSize();
    const TouchMargin& m = touchMargin_;
    // The origin moves out by the left and bottom margins while the size grows by both sides: 40 x
    // 20 with margins of 10 gives (-10, -10, 60, 40).
    return {-m.left, -m.bottom, size.width + m.left + m.right, size.height + m.bottom + m.top};
}

void MenuItem::describe(NodeDescription& out) const {
    Node::describe(out);
    out.enabled = enabled_;
    if (!touchMargin_.isZero()) {
        const TouchMargin& m = touchMargin_;
        out.touchMargin = {m.left, m.bottom, m.right, m.top};
    }
}

}  // namespace engine
