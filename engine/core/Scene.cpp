/*
 * Creates scenes sized to the director's window size, which is read once, at construction.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

std::unique_ptr<Scene> Scene::create() {
    return std::make_unique<Scene>();
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
}

}  // namespace engine
