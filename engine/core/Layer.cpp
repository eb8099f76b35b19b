/*
 * Sizes itself to the director's design area once, at construction, and ignores its anchor for
 * placement.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

std::unique_ptr<Layer> Layer::create() {
    return std::make_unique<Layer>();
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
}

}  // namespace engine
