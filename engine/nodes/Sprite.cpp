/*
 * Whatever a caller hands over, be it a file name, a texture or an atlas frame, is reduced to one
 * SpriteFrame, so drawing has a single path. Each image setter ends with a frame held, a name
 * recorded and the content size set to the frame's untrimmed size. Null or unknown input is
 * swapped for a placeholder on the way. Only a default-constructed sprite has no frame, which
 * draw() and getTexture() allow for.
 */
#include "engine/nodes/Sprite.h"

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/DrawContext.h"
#include "engine/services/Log.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& fileName) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setTexture(fileName);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setSpriteFrame(frameName);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setSpriteFrame(std::move(frame));
    return sprite;
}

Sprite::Sprite() = default;

void Sprite::setTexture(const std::string& fileName) {
    setTexture(TextureCache::getInstance().addImage(fileName));
    // Set last, because the texture overload has just stored the texture's own name.
    imageName_ = fileName;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    if (!texture) {
        Log::warning("Sprite '%s': null texture replaced by the placeholder", getName().c_str());
        texture = Texture::placeholder("(null)");
    }
    // Read before the texture is moved into the frame; afterwards the pointer is empty.
    imageName_ = texture->name();
    frame_ = SpriteFrame::forWholeTexture(std::move(texture));
    setContentSize(frame_->originalSize);
}

void Sprite::setSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    if (!frame) {
        Log::warning("Sprite '%s': null sprite frame replaced by the placeholder",
                     getName().c_str());
        frame = SpriteFrame::forWholeTexture(Texture::placeholder("(null)"));
    }
    frame_ = std::move(frame);
    imageName_ = frame_->name;
    setContentSize(frame_->originalSize);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    auto frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        Log::warning("missing sprite frame '%s'", frameName.c_str());
        frame = SpriteFrame::forWholeTexture(Texture::placeholder(frameName));
    }
    setSpriteFrame(std::move(frame));
    // The requested name replaces the frame's own, so a missing frame is still reported by the
    // name asked for.
    imageName_ = frameName;
}

const std::shared_ptr<Texture>& Sprite::getTexture() const {
    // The getter returns a reference, so the empty case needs a pointer that outlives the call.
    static const std::shared_ptr<Texture> none;
    return frame_ ? frame_->texture : none;
}

void Sprite::draw(DrawContext& context) const {
    if (frame_) {
        // The alpha comes from the context's opacity; only the colour is read from the sprite.
        context.drawFrame(*frame_, context.tint(getColor()), flippedX_, flippedY_);
    }
}

void Sprite::describe(NodeDescription& out) const {
    Node::describe(out);
    out.image = imageName_;
}

}  // namespace engine
