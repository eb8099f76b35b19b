/*
 * Puts empty sprites in place and fills each one when its file is there, asking again after a
 * delay when it is not. The callbacks hold this object and the sprite by raw pointer, so pending_
 * keeps the requests still open for the destructor to cancel.
 */
#include "screens/Thumbnails.h"

#include <algorithm>
#include <memory>

#include "engine/actions/Actions.h"
#include "engine/assets/DownloadRules.h"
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
    ask(thumb, file, fit);
    return thumb;
}

// The request's number is known only once prefetch returns, yet the callback needs it to take
// itself off pending_. Both therefore share one heap cell, which holds 0 until then.
void Thumbnails::ask(engine::Sprite* thumb, const std::string& file, engine::Size fit) {
    // The callback may run before prefetch returns, and then no request is kept.
    auto request = std::make_shared<engine::AssetPrefetcher::Request>(0);
    *request = engine::AssetPrefetcher::getInstance().prefetch(
        {"", {file}}, engine::AssetPrefetcher::Wait::AsLongAsItTakes,
        [this, thumb, file, fit, request](bool there) {
            pending_.erase(std::remove(pending_.begin(), pending_.end(), *request), pending_.end());
            if (!there) {
                // The sprite's action goes with the screen, and so does the next try.
                thumb->runAction(engine::Sequence::create(
                    engine::DelayTime::create(engine::DownloadRules::kAskAgain),
                    engine::CallFunc::create([this, thumb, file, fit] { ask(thumb, file, fit); })));
                return;
            }
            thumb->setTexture(file);
            // The size is read after the texture is set, as before that it is still `fit`. A 600
            // by 500 picture in a 300 by 200 fit gets the scales 0.5 and 0.4, so its proportions
            // may change.
            const engine::Size size = thumb->getContentSize();
            thumb->setScale(fit.width / size.width, fit.height / size.height);
        });
    if (*request != 0) {
        pending_.push_back(*request);
    }
}

}  // namespace game
