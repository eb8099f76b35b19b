/*
 * Builds the banner at scale 0 and grows it to full size in half a second. The parent owns it; the
 * caller gets a plain pointer.
 */
#include "stages/ClearBanner.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

namespace game {

engine::Sprite* ClearBanner::show(engine::Node* parent) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    auto banner = engine::Sprite::create("start_EXX.png");
    banner->setName("clearBanner");
    banner->setPosition(window.width / 2, window.height / 2);
    banner->setScale(0);
    auto* raw = parent->addChild(std::move(banner), kZOrder);
    auto party = engine::ParticleSystem::create("exx_particale_.plist");
    party->setName("clearParticles");
    // Measured in the banner's own unscaled space, so the particles are centred although its scale
    // is still 0, and they grow with it.
    party->setPosition(raw->getContentSize().width / 2, raw->getContentSize().height / 2);
    raw->addChild(std::move(party), -1);
    raw->runAction(engine::EaseBackInOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
    return raw;
}

}  // namespace game
