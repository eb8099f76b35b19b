/*
 * Swaps up to three child images according to the item's enabled and selected flags. Each setter
 * that changes an image or a flag ends in updateImagesVisibility, which works out the one to show
 * from the current state. The image pointers are plain references to children that the node tree
 * owns, so they are changed only together with the child list, in replaceImage.
 */
#include "engine/nodes/MenuItemSprite.h"

#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"

namespace engine {

std::unique_ptr<MenuItemSprite> MenuItemSprite::create(std::unique_ptr<Node> normal,
                                                       std::unique_ptr<Node> selected,
                                                       Callback callback) {
    return create(std::move(normal), std::move(selected), nullptr, std::move(callback));
}

std::unique_ptr<MenuItemSprite> MenuItemSprite::create(std::unique_ptr<Node> normal,
                                                       std::unique_ptr<Node> selected,
                                                       std::unique_ptr<Node> disabled,
                                                       Callback callback) {
    auto item = std::make_unique<MenuItemSprite>();
    item->setNormalImage(std::move(normal));
    item->setSelectedImage(std::move(selected));
    item->setDisabledImage(std::move(disabled));
    item->setCallback(std::move(callback));
    return item;
}

MenuItemSprite::MenuItemSprite() = default;

Node* MenuItemSprite::replaceImage(Node* old, std::unique_ptr<Node> image) {
    // Removal defers the old image's destruction, so a callback that swaps images while a
    // dispatch still holds the old one is safe.
    if (old) {
        removeChild(old);
    }
    // The old image is already gone by now, so passing null clears the look.
    if (!image) {
        return nullptr;
    }
    // With anchor and position both zero, the image's bottom-left corner sits on the item's
    // origin, in line with the box a Menu tests touches against.
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
    return addChild(std::move(image));
}

void MenuItemSprite::setNormalImage(std::unique_ptr<Node> image) {
    // Refusing here keeps the present image and size as they were.
    if (!image) {
        Log::warning("MenuItemSprite '%s': refused a null normal image", getName().c_str());
        return;
    }
    normal_ = replaceImage(normal_, std::move(image));
    setContentSize(normal_ ? normal_->getContentSize() : Size());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(std::unique_ptr<Node> image) {
    selectedImage_ = replaceImage(selectedImage_, std::move(image));
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(std::unique_ptr<Node> image) {
    disabled_ = replaceImage(disabled_, std::move(image));
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The base class stores the flag first, since the refresh reads it back through isEnabled.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal image is the fallback. A disabled item without a disabled image shows the normal
    // one even while selected, as the pressed look needs the item enabled.
    Node* shown = normal_;
    if (!isEnabled() && disabled_) {
        shown = disabled_;
    } else if (isEnabled() && isSelected() && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        if (image) {
            // Hides the others in the same pass, so two looks do not overlap.
            image->setVisible(image == shown);
        }
    }
}

void MenuItemSprite::describe(NodeDescription& out) const {
    MenuItem::describe(out);
    // A normal image that is not a Sprite has no file name to report, so the field is left alone.
    if (const auto* sprite = dynamic_cast<const Sprite*>(normal_)) {
        out.image = sprite->getImageName();
    }
}

}  // namespace engine
