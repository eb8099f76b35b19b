/*
 * Builds a sprite-based menu item from file names: each name becomes a sprite, or null for an
 * absent look, and goes through the setters of the base class, which take ownership and choose
 * what is shown.
 */
#include "engine/nodes/MenuItemImage.h"

#include "engine/nodes/Sprite.h"

namespace engine {
namespace {

std::unique_ptr<Node> spriteOrNone(const std::string& fileName) {
    // Tested here because creating a sprite from an empty name would still give a node, and the
    // item would then count that look as present.
    if (fileName.empty()) {
        return nullptr;
    }
    return Sprite::create(fileName);
}

}  // namespace

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                                     const std::string& selectedFile,
                                                     Callback callback) {
    // The empty name means no disabled look, so a disabled item goes on showing its normal image.
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                                     const std::string& selectedFile,
                                                     const std::string& disabledFile,
                                                     Callback callback) {
    auto item = std::make_unique<MenuItemImage>();
    // The normal image is always a sprite: a missing file shows the placeholder, as any sprite.
    item->setNormalImage(Sprite::create(normalFile));
    item->setSelectedImage(spriteOrNone(selectedFile));
    item->setDisabledImage(spriteOrNone(disabledFile));
    item->setCallback(std::move(callback));
    return item;
}

MenuItemImage::MenuItemImage() = default;

}  // namespace engine
