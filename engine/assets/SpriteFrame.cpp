/*
 * Pairs a texture with the geometry an atlas gives for it. Both factories swap a null texture for
 * a logged placeholder, so the frames they return hold a texture that can be drawn.
 */
#include "engine/assets/SpriteFrame.h"

#include "engine/services/Log.h"

namespace engine {

std::shared_ptr<SpriteFrame> SpriteFrame::create(std::shared_ptr<Texture> texture, Rect rect,
                                                 bool rotated, Vec2 offset, Size originalSize,
                                                 std::string name) {
    auto frame = std::make_shared<SpriteFrame>();
    if (!texture) {
        Log::warning("sprite frame '%s' has no texture; using the placeholder", name.c_str());
        // The atlas rectangle means nothing on the checker, so the frame shows all of it upright.
        // The offset and originalSize stay, which keeps the sprite's layout.
        texture = Texture::placeholder(name);
        rect = Rect(0, 0, Texture::kPlaceholderSize, Texture::kPlaceholderSize);
        rotated = false;
    }
    frame->texture = std::move(texture);
    frame->rect = rect;
    frame->rotated = rotated;
    frame->offset = offset;
    frame->originalSize = originalSize;
    frame->name = std::move(name);
    return frame;
}

std::shared_ptr<SpriteFrame> SpriteFrame::forWholeTexture(std::shared_ptr<Texture> texture) {
    if (!texture) {
        Log::warning("sprite frame for a null texture; using the placeholder");
        texture = Texture::placeholder("(null)");
    }
    const Size size = texture->size();
    // Copied out before the move below empties the pointer.
    std::string name = texture->name();
    return create(std::move(texture), Rect(Vec2(), size), false, Vec2(), size, std::move(name));
}

}  // namespace engine
