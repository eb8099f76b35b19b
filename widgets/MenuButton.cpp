/*
 * Builds menu items and hangs them in the node tree; the window blocker is an ordinary button from
 * the same helper, then made invisible and resized.
 */
#include "widgets/MenuButton.h"

#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"

namespace game {

engine::MenuItemSprite* addMenuButton(engine::Node* parent, const std::string& image, int tag,
                                      engine::Vec2 position,
                                      std::function<void(engine::Node*)> callback,
                                      const std::string& name, const std::string& disabledImage) {
    auto item = engine::MenuItemSprite::create(
        engine::Sprite::create(image), engine::Sprite::create(image),
        disabledImage.empty() ? nullptr : engine::Sprite::create(disabledImage),
        std::move(callback));
    item->setName(name);
    item->setTag(tag);
    item->setPosition(position);
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    // The menu takes over the item here and parent then takes the menu, so item is empty after
    // this line and the caller gets a plain pointer that it must not delete.
    auto* raw = menu->addChild(std::move(item));
    parent->addChild(std::move(menu));
    return raw;
}

engine::MenuItemSprite* addWindowBlocker(engine::Node* parent, int tag,
                                         std::function<void(engine::Node*)> callback,
                                         const std::string& name) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // An 800 by 600 window gives (400, 300) in parent's space, so a parent shifted from the
    // window's origin shifts the blocker too.
    auto* blocker = addMenuButton(parent, "mainBG.jpg", tag, {window.width / 2, window.height / 2},
                                  std::move(callback), name);
    // Both sprites need hiding, or the image would show while the blocker is pressed; no disabled
    // image was passed, so there is no third.
    blocker->getNormalImage()->setOpacity(0);
    blocker->getSelectedImage()->setOpacity(0);
    blocker->setContentSize(window);
    return blocker;
}

}  // namespace game
