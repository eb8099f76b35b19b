/*
 * Shows one image by handing the file name to a sprite child and adopting that sprite's size as
 * the view's own.
 */
#include "engine/nodes/ImageView.h"

#include "engine/nodes/Sprite.h"

namespace engine {

std::unique_ptr<ImageView> ImageView::create(const std::string& imageFile) {
    auto view = std::make_unique<ImageView>();
    view->setImage(imageFile);
    return view;
}

ImageView::ImageView() {
    sprite_ = addChild(std::make_unique<Sprite>());
}

void ImageView::setImage(const std::string& imageFile) {
    imageFile_ = imageFile;
    sprite_->setTexture(imageFile);
    // Must follow setTexture, as the size is read back from the sprite.
    setContentSize(sprite_->getContentSize());
}

void ImageView::onGeometryChanged() {
    const Size size = getContentSize();
    // A 100 by 40 view puts its sprite at (50, 20).
    sprite_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void ImageView::describe(NodeDescription& out) const {
    Node::describe(out);
    out.image = imageFile_;
}

}  // namespace engine
