#include "screens/Thumbnails.h"

#include <memory>

#include "engine/nodes/Sprite.h"

namespace game {

Thumbnails::~Thumbnails() {
    // Finished requests are ignored by cancel.
    for (const auto request : pending_) {
        engine::AssetPrefetcher::getInstance().cancel(request);
    }
}

engine::Sprite* Thumbnails::add(engine::Node* parent, const std::string& file, engine::Vec2 at,
                                engine::Size fit, int z, const std::string& name) {
    auto sprite = std::make_unique<engine::Sprite>();
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setContentSize(fit);
    engine::Sprite* thumb = parent->addChild(std::move(sprite), z);
    const auto request = engine::AssetPrefetcher::getInstance().prefetchShown(
        {file}, [thumb, file, fit](bool there) {
            if (!there) {
                return;
            }
            thumb->setTexture(file);
            const engine::Size size = thumb->getContentSize();
            thumb->setScale(fit.width / size.width, fit.height / size.height);
        });
    if (request != 0) {
        pending_.push_back(request);
    }
    return thumb;
}

}  // namespace game
